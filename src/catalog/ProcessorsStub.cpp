// Stand-in until the processors exist.
#include "catalog/Processors.hpp"

namespace catalog {

void launchProcessor(int) {}
void showProcessors() {}
void setUpProcessor() {}

} // namespace catalog
