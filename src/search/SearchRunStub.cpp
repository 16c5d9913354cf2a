// Stand-in until the search run exists.
#include "search/SearchHooks.hpp"
#include "search/SearchRun.hpp"

namespace search {

SearchHooks Hooks;

bool prepareRun() { return true; }
void runSearch() {}

} // namespace search
