// Stand-ins until the file actions exist.
#include "catalog/FileActions.hpp"

namespace catalog {

void deleteFile() {}
void deleteDirectory() {}
void copyFile() {}
void moveFile() {}
void markLine(std::size_t, std::string_view) {}

} // namespace catalog
