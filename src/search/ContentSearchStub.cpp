// Stand-in until the content search exists: every file holds the string.
#include "search/ContentSearch.hpp"

namespace search {

SearchHit searchFile(std::string_view, const menu::SearchPattern &) { return SearchHit::Hit; }

} // namespace search
