// Excluded extensions. The exclusion text is searched as plain text, not as a list:
// a file is excluded when its extension (exactly three characters, blank-padded)
// appears in it, or its first one or two characters followed by "*". So "C*" excludes
// every extension that begins with C, and "EXT OBJ" also excludes XT.
#pragma once

#include <string>
#include <string_view>

namespace search {

// `exclusionText` is already upper case; NUL bytes in it match nothing.
bool isExcludedExtension(std::string_view fileName, std::string_view exclusionText);
// The text as the walk tests it: upper case (letters a to z), NUL bytes kept; empty
// when it holds nothing but NULs.
std::string prepareExclusionText(std::string_view text);

} // namespace search
