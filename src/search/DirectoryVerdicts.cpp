// A directory's files judged from its listing; see DirectoryVerdicts.hpp.
#include "search/DirectoryVerdicts.hpp"

#include "platform/DirectorySnapshot.hpp"
#include "search/Exclusion.hpp"

#include <algorithm>

namespace search {
namespace {

// The kinds the walk may take for a file: a link or an entry of unknown kind is looked at
// before it is opened; a directory or a special file is never a candidate.
std::optional<EntryCheck> checkFor(platform::EntryKind kind) {
    switch (kind) {
    case platform::EntryKind::Regular:
        return EntryCheck::OpenAtOnce;
    case platform::EntryKind::Link:
    case platform::EntryKind::Unknown:
        return EntryCheck::StatFirst;
    case platform::EntryKind::Directory:
    case platform::EntryKind::Special:
        return std::nullopt;
    }
    return std::nullopt;
}

// The sort and the binary search in find() both use this order; if the two differed, lower_bound
// could miss a name that is there.
bool nameBefore(const platform::ShortName &a, const platform::ShortName &b) {
    return a.view() < b.view();
}

} // namespace

// Counts the candidates first and fills them in a second pass, because a JudgedFile holds an
// atomic and can be neither copied nor moved: files_ has to be built at its final size and cannot
// grow.
std::shared_ptr<DirectoryVerdicts>
DirectoryVerdicts::fromListing(const platform::PreparedListing &listing,
                               std::span<const platform::WildcardPattern> patterns,
                               JudgedDirectory shared) {
    // This view stays valid after `shared` is moved below: the move hands over the pointer, while
    // the question and its text stay where they are.
    const std::string_view excluded =
        shared.question ? std::string_view(shared.question->excludedExtensions) : "";
    // Both passes must get the same answer from this test, since the first one fixes how many
    // slots the second may fill.
    const auto taken = [&](const platform::SnapshotEntry &entry) {
        return checkFor(entry.kind) &&
               std::any_of(patterns.begin(), patterns.end(),
                           [&](const auto &pattern) {
                               return platform::matchesWildcard(pattern, entry.name);
                           }) &&
               !isExcludedExtension(entry.name.view(), excluded);
    };
    const auto count = static_cast<std::size_t>(
        std::count_if(listing.entries.begin(), listing.entries.end(), taken));
    auto verdicts = std::make_shared<DirectoryVerdicts>(std::move(shared), count);
    verdicts->listed_ = listing.entries.size();
    std::size_t at = 0;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const platform::SnapshotEntry &entry = listing.entries[i];
        if (!taken(entry))
            continue;
        JudgedFile &file = verdicts->files_[at++];
        file.hostName.assign(listing.names, entry.nameOffset, entry.nameLength);
        file.name = entry.name;
        file.check = *checkFor(entry.kind);
        // Position in the whole listing, not in files_: if entries 0 and 2 of three are taken,
        // files_[1].entry is 2.
        file.entry = static_cast<std::uint32_t>(i);
    }
    return verdicts;
}

std::optional<std::size_t> DirectoryVerdicts::claimNext() {
    const std::size_t hint = claimHint_.load(std::memory_order_relaxed);
    // Every file claimed: nothing written, so that the workers looking through the open
    // directories for a file to claim leave this one's cache line alone.
    if (hint >= files_.size())
        return std::nullopt;
    // The expected value is set anew for each file because a failed exchange overwrites it with
    // the state it found.
    for (std::size_t i = hint; i < files_.size(); ++i) {
        JudgedState unclaimed = JudgedState::Unclaimed;
        if (files_[i].state.compare_exchange_strong(unclaimed, JudgedState::Claimed,
                                                    std::memory_order_acq_rel)) {
            // A slower worker may store a smaller hint over a larger one. That costs the next
            // caller a few failed exchanges but no file, as the exchange alone decides who owns
            // it.
            claimHint_.store(i + 1, std::memory_order_relaxed);
            return i;
        }
    }
    claimHint_.store(files_.size(), std::memory_order_relaxed);
    return std::nullopt;
}

// Needs an index below files_.size() and a shared directory and question that are both set, as
// they are dereferenced unchecked.
FileToJudge DirectoryVerdicts::fileToJudge(std::size_t index) const {
    const JudgedFile &file = files_[index];
    return FileToJudge{*shared_.directory,     file.hostName,  file.check,
                       *shared_.question,      shared_.device, shared_.readOnlyMount,
                       shared_.factsGeneration};
}

// Must run before find() first sorts byName_, which is not sorted again when names change. On
// false, the files before the missing one already carry their new names.
bool DirectoryVerdicts::keyByInstalledNames(const platform::DirectorySnapshot &snapshot) {
    // A snapshot made from this very listing holds its entries in the same places.
    const bool samePlaces = snapshot.size() == listed_;
    for (JudgedFile &file : files_) {
        std::optional<std::size_t> index;
        // Equal sizes alone don't prove equal places, so the host name is compared too; the size
        // test also keeps file.entry within the snapshot.
        if (samePlaces && snapshot.hostName(file.entry) == file.hostName)
            index = file.entry;
        else
            index = snapshot.findHostName(file.hostName);
        if (!index)
            return false;
        file.name = snapshot.entry(*index).name;
    }
    return true;
}

std::optional<std::size_t> DirectoryVerdicts::find(const platform::ShortName &name) const {
    // Looks at two files, so one that the walk passes by needs no sort: with nextFound_ at 3, a
    // request for file 4 is met here and moves it to 5.
    for (std::size_t i = nextFound_; i < files_.size() && i < nextFound_ + 2; ++i) {
        if (files_[i].name == name) {
            nextFound_ = i + 1;
            return i;
        }
    }
    // The sizes differ only until the first lookup out of turn, so the index is built at most
    // once, and not at all when there are no files.
    if (byName_.size() != files_.size()) {
        byName_.resize(files_.size());
        for (std::size_t i = 0; i < byName_.size(); ++i)
            byName_[i] = static_cast<std::uint32_t>(i);
        std::sort(byName_.begin(), byName_.end(), [this](std::uint32_t a, std::uint32_t b) {
            return nameBefore(files_[a].name, files_[b].name);
        });
    }
    const auto at =
        std::lower_bound(byName_.begin(), byName_.end(), name,
                         [this](std::uint32_t index, const platform::ShortName &wanted) {
                             return nameBefore(files_[index].name, wanted);
                         });
    // lower_bound gives the first name not before the wanted one, which may be a different name.
    if (at == byName_.end() || !(files_[*at].name == name))
        return std::nullopt;
    nextFound_ = *at + 1;
    return *at;
}

} // namespace search
