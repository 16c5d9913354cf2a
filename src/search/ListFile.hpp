// Directory list files and exclusion list files: a file named after a "|" that
// begins the Drives\Directories or the Exclude field. The whole file is read through
// the file services (not only its first 16 KB), so that no item is lost; a last item
// without a line end is kept whole, and a line feed alone ends a line as a carriage
// return does. A file that cannot be opened is reported on row 24 and waited for. The
// name is the whole rest of the field: one that holds a blank names no file, and the
// text after the blank is part of that name, never directories on the way.
#pragma once

#include "platform/Result.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace search {

// The 78-column alert line for a list file that could not be opened.
std::string listFileMessage(std::string_view fileName, platform::DosError error);
// Reads the named file; a name without drive or path is looked up in the start
// directory. nullopt after the alert line has been shown and a key read.
std::optional<std::string> loadListFile(std::string_view fileName, std::string_view startLocation);

} // namespace search
