// Directory search (find first / find next). Each DirectorySearch is one independent
// search context, as the 21 bytes of search state in a DOS search record are: a walk
// keeps one per directory level, and a level's enumeration continues correctly after
// deeper searches and pauses.
//
// Order is ascending by host name (byte order). Names come back in their 8.3 form
// (the name itself when valid, else its alias, which then comes with the host name it
// stands for, so the catalog can show it); wildcards match that form by the DOS
// rule (a pattern without "." gets ".*"). The directory is read once into a snapshot
// shared by every search over it; a search stats only the entries it returns, and
// never opens one. Entries are filtered by the mask as DOS does: with mask 7 only
// files; with 0x10 directories are added. Dangling links are not listed.
//
// A caller that needs only names and kinds (the walk, before the content search has
// accepted a file, and when it lists subdirectories) asks for EntryDetail::NameAndKind:
// a regular file then comes back as the directory reports it, unstat'ed, with its
// archive and hidden bits only, and a subdirectory of a directory that holds no mount
// point with its directory and hidden bits only; completeEntry stats such an entry when
// its size, date or read-only bit is wanted. Links, entries of unknown kind and the
// subdirectories of a directory holding a mount point are stat'ed either way, so their
// attribute bytes (system for directory links and pseudo-filesystem mounts) are exact.
// A caller that wants the subdirectories alone (the walk listing where it goes next)
// asks for EntryDetail::Subdirectories: NameAndKind, and what the directory reports as
// a regular file is passed over rather than returned.
#pragma once

#include "platform/DosTypes.hpp"
#include "platform/Result.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

enum class EntryKind : std::uint8_t; // DirectorySnapshot.hpp
struct HostFacts;                    // HostFacts.hpp
enum class EntryDetail { Full, NameAndKind, Subdirectories };

class DirectorySearch {
public:
    DirectorySearch();
    ~DirectorySearch();
    DirectorySearch(DirectorySearch &&) noexcept;
    DirectorySearch &operator=(DirectorySearch &&) noexcept;
    DirectorySearch(const DirectorySearch &) = delete;
    DirectorySearch &operator=(const DirectorySearch &) = delete;

    // pattern: an optional DOS directory path and a name with wildcards
    // ("*.*", "C:\SRC\*.TXT", "PROJ*"). Fails with 2 or 18 when nothing matches, 3
    // when the directory is missing.
    Status findFirst(std::string_view pattern, std::uint8_t mask,
                     EntryDetail detail = EntryDetail::Full);
    // The same over a directory given by its host path, as one a findFirst resolved:
    // for a caller that already knows where the directory is (the read-ahead, which
    // follows the walk over directories it found itself).
    Status findFirstIn(std::string hostDirectory, std::string_view name, std::uint8_t mask,
                       EntryDetail detail = EntryDetail::Full);
    // 18 when there are no more entries.
    Status findNext();
    // Lets go of the directory searched (its snapshot and handle), keeping what the next
    // findFirst of this search reuses.
    void release();
    // The entry of the last successful findFirst / findNext.
    const FoundEntry &entry() const;
    // Whether entry() still lacks its size, date, time and read-only bit.
    bool detailsPending() const;
    // Stats the entry now, if it was returned without its details; 2 when it has
    // vanished meanwhile or no longer passes the mask (it is then not to be listed).
    // Valid until the next findFirst / findNext.
    Status completeEntry();

    // Where entry() is on the host, and its kind as the directory reports it: what a
    // reader on another thread needs to open it, as resolveForReading would give it.
    struct HostEntry {
        std::string hostPath;
        EntryKind kind;
    };
    HostEntry hostEntry() const;
    // The same in its parts, without a path made: the directory's host path and the
    // entry's host name. Valid until the next findFirst / findNext.
    const std::string &hostDirectory() const;
    std::string_view hostName() const;
    EntryKind hostKind() const;
    // The filesystem the directory is on, as its facts are made with (HostFacts.hpp).
    dev_t device() const;
    bool readOnlyMount() const;
    // Facts of entry() that a reader on another thread took (factsAt, with the same
    // device and mount) in `generation` at `takenAtMilliseconds`: kept as this search's
    // own stat would keep them, so that completeEntry takes them while they serve.
    void offerFacts(const HostFacts &facts, std::uint64_t generation,
                    std::int64_t takenAtMilliseconds);

private:
    struct State;
    State &startSearch();
    Status searchDirectory(std::string_view name, std::uint8_t mask, EntryDetail detail);
    std::unique_ptr<State> state_;
};

// A walk reads each directory in several passes; the sizes, dates and attributes that
// one search learned serve the others for about a second, so an entry is stat'ed once,
// not once a pass. Korvex's own file services forget them whenever they change a file;
// anything else that lets files change under Korvex (a launched program) calls this.
void forgetHostFacts();

} // namespace platform
