// The order of the directory walk, as the walk itself and the read-ahead that runs in
// front of it both follow it: the walk's trail (one frame per directory level it is
// in, with the subdirectory names read when the level was entered and the next one to
// enter), the subdirectory list of a directory, and the tests a file passes before its
// contents are searched. All of it lives on the thread that shows the screen.
#pragma once

#include "search/DirectoryItems.hpp"
#include "search/FoundFile.hpp"
#include "search/Walk.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
enum class EntryDetail;
}

namespace search {

enum class LevelKind { Plain, WildcardParent };

struct WalkFrame {
    std::string path; // "C:\SRC"
    LevelKind kind = LevelKind::Plain;
    Subdirectories below = Subdirectories::Excluded; // the walk goes on below this level
    std::vector<std::string> subdirectories;         // names, in walk order
    std::size_t next = 0;                            // the next subdirectory to enter
    bool filesDone = false;                          // this level's files were all tested
};

// The walk's frames from the item's directory down to the directory it is in; empty
// between walks.
const std::vector<WalkFrame> &walkTrail();
// How many directories the walk has entered in this walk item (the item's directory is
// the first).
std::uint64_t directoriesEntered();

// Whether the walk enters the subdirectories of a level, and how the level of a
// subdirectory it enters goes on below.
bool descendsFrom(const WalkFrame &frame);
Subdirectories belowChildOf(const WalkFrame &frame);

// A DOS path of a name in a directory, with one backslash between them.
std::string childPath(std::string_view parent, std::string_view name);
// The same into `path`, which keeps its buffer.
void makeChildPath(std::string &path, std::string_view parent, std::string_view name);
// Whether a directory path is one the walk can make current (its DOS path, without the
// drive, is at most 64 characters).
bool isEnterable(std::string_view path);

// The walked subdirectories of a directory, ascending by character codes; `prefix` is
// the directory with its trailing backslash ("C:\SRC\"), empty for the current one.
std::vector<std::string> readSubdirectories(std::string_view prefix,
                                            const std::optional<std::string> &component);

// The same for a directory named by its host path, with the host path of each
// (hostPaths[i] is names[i]'s): for the read-ahead, which then need not look each one up
// again to ask for its listing.
struct SubdirectoryList {
    std::vector<std::string> names;
    std::vector<std::string> hostPaths;
};
SubdirectoryList readSubdirectoriesWithHostPaths(std::string hostDirectory);

// The excluded-extension, date and size tests of isSelected, which come before the
// content search, and the entry detail they need.
Selection passesCheaperTests(const FoundFile &file);
platform::EntryDetail detailForTests();
// The excluded extensions as passesCheaperTests tests them, for the workers: once the
// run has prepared them, or at once when they are typed (a list file is read by the
// run's first test, which may fail: until then, none).
std::string exclusionForWorkers();

} // namespace search
