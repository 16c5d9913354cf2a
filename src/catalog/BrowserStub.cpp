// Stand-in until the browser exists.
#include "catalog/Browser.hpp"

namespace catalog {

void browse(BrowseEntry) {}
void showCurrentPage(std::uint32_t) {}
void browseFullPage() {}

} // namespace catalog
