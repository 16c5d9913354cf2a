// The read-ahead of the walk, with more than one job (--jobs). In front of the walk, on
// the thread that shows the screen, a planner follows the walk's own order (WalkOrder.hpp)
// over the directories still to come. Worker threads read those directories' listings
// (each listing read for a walk that goes on below asks for its subdirectories' in turn)
// and the planner installs each one as the directory's snapshot when it comes to it, so
// the walk finds it read; with a content search the workers judge the files of each
// listing they read that the patterns take (DirectoryVerdicts), from the moment the
// planner installs it, and the planner finds and hands over file by file only the files
// of a directory it could not take so (the one the walk stood in when the read-ahead
// began, or one whose listing did not serve). When the walk reaches such a file it takes
// the verdict instead of reading the file, so every mark, line and page comes out as with
// one job; a file no worker reached is searched by the walk itself, as with one job.
//
// Bounded: the planner stays at most a window of files and of directories ahead of the
// walk, the workers hold a window of listings, and the planner moves only when the walk
// enters a directory or asks for a verdict, so while a page waits for the user the
// workers finish what they hold and then block. Anything that may change the tree (a
// delete, copy, move, or a launched program) drops the read-ahead; the walk's next step
// starts it again from where the walk stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DirectorySearch;
}

namespace search {

// --jobs: how many threads search file contents; 1 keeps every search on the thread
// that shows the screen. 0 chooses from the number of cores.
void setJobs(unsigned jobs);
unsigned jobsInUse();

enum class AheadAnswer { Hit, NoHit, Stopped, NotAhead };

// The verdict for string #1 of the file `dosPath` ("C:\SRC\MAIN.C"), waiting for it if
// it is being read; Escape while waiting stops the run as it would inside the file
// (Stopped). NotAhead when the read-ahead is off or has not got the file.
AheadAnswer takeFirstVerdict(std::string_view dosPath);
// String #2 of the same file, when the rule searched it.
AheadAnswer takeSecondVerdict(std::string_view dosPath);
// The facts a worker took of the file whose verdict selected it (the entry the search
// stands on), handed to the search so that it need not stat the file itself.
void offerFactsAhead(platform::DirectorySearch &search);

// The walk enters a directory: before it reads the directory, and once it has read its
// subdirectory list.
void aheadOfDirectory();
void aheadAfterEntering();

// The subdirectories of the directory the walk has just entered (its DOS path), as the
// planner listed them from the snapshot the walk would list them from now; nothing when
// the planner did not, or that snapshot is no longer the directory's current one.
std::optional<std::vector<std::string>> subdirectoriesAhead(std::string_view dosPath);

// Forgets everything read ahead (a walk ends).
void dropReadAhead();
// The same, and the platform's listings read ahead: the tree may change.
void dropForTreeChange();

} // namespace search
