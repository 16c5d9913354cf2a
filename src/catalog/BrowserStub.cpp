// Stand-in until the browser exists.
#include "catalog/Browser.hpp"

namespace catalog {

void browse(BrowseEntry) {}

} // namespace catalog
