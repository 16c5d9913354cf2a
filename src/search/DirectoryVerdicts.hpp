// The files of one directory that a content search will ask about, judged by the workers
// straight from the listing a worker read, so that the walk's thread plans no file of its
// own: the entries the patterns take by their first-choice 8.3 names that may be regular
// files. Each file is claimed once, by a worker or by the walk when it comes to a file no
// worker took (it then searches the file itself, as with one job), and its verdict is
// written once, before its state says Done. The walk's thread keys the files by the 8.3
// names the installed snapshot gave them (a name given differently than first chosen is
// then still found) and takes the verdicts in any order; a file it asks about that is not
// here is searched by the walk itself.
#pragma once

#include "platform/Names.hpp"
#include "search/ContentWorkers.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class DirectorySnapshot;
}

namespace search {

enum class JudgedState : std::uint8_t {
    Unclaimed,
    Claimed, // a worker reads it
    Done,    // its verdict is written
    Lost,    // abandoned, or claimed by the walk, or the worker gave it up: no verdict
};

struct JudgedFile {
    std::string hostName;
    platform::ShortName name; // the first choice; then as installed (the walk's thread)
    EntryCheck check = EntryCheck::OpenAtOnce;
    std::uint32_t entry = 0; // its index in the listing
    std::atomic<JudgedState> state{JudgedState::Unclaimed};
    bool taken = false; // by the walk's thread: its claim is no longer counted ahead
    ContentVerdict verdict;
};

// What the jobs of one directory's files share.
struct JudgedDirectory {
    std::shared_ptr<const JobDirectory> directory;
    std::shared_ptr<const ContentQuestion> question;
    dev_t device = 0;
    bool readOnlyMount = false;
    std::uint64_t factsGeneration = 0;
};

class DirectoryVerdicts {
public:
    // The candidates of a listing read for `patterns` (perhaps none: the directory is
    // then known to hold no file the walk will ask about).
    static std::shared_ptr<DirectoryVerdicts>
    fromListing(const platform::PreparedListing &listing,
                std::span<const platform::WildcardPattern> patterns, JudgedDirectory shared);

    DirectoryVerdicts(JudgedDirectory shared, std::size_t files)
        : shared_(std::move(shared)), files_(files) {}

    std::span<JudgedFile> files() { return files_; }
    std::span<const JudgedFile> files() const { return files_; }
    // Claims the next file nobody claimed. Worker-safe.
    std::optional<std::size_t> claimNext();
    // The job that judges the file, as a job of the ring would.
    FileToJudge fileToJudge(std::size_t index) const;

    // The walk's thread: the names the installed snapshot gave; false when a file is no
    // longer in it (the verdicts are then not used).
    bool keyByInstalledNames(const platform::DirectorySnapshot &snapshot);
    std::optional<std::size_t> find(const platform::ShortName &name) const;

private:
    JudgedDirectory shared_;
    std::vector<JudgedFile> files_;
    std::atomic<std::size_t> claimHint_{0}; // every file below it is claimed
    std::size_t listed_ = 0;                // the listing's entries
    // The walk's thread: the walk asks in the listing's order (its search goes through the
    // snapshot in host-name order), so the file after the last one found is looked at
    // first; indices in name order only for a name asked out of turn.
    mutable std::size_t nextFound_ = 0;
    mutable std::vector<std::uint32_t> byName_;
};

} // namespace search
