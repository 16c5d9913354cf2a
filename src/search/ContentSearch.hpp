// The content search as the walk's selection test calls it: whether a file of the
// current directory holds a search string.
#pragma once

#include "menu/Criteria.hpp"

#include <string_view>

namespace search {

enum class SearchHit { Hit, NoHit };

// Shows "." on the progress display, then scans the file block by block. May set
// StopRequested (Escape between blocks); a file that cannot be opened holds nothing.
SearchHit searchFile(std::string_view fileName, const menu::SearchPattern &pattern);

} // namespace search
