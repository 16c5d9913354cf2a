// The planner and the consumer of the read-ahead; see ReadAhead.hpp.
#include "search/ReadAhead.hpp"

#include "menu/Criteria.hpp"
#include "platform/DirectorySearch.hpp"
#include "platform/PathResolution.hpp"
#include "platform/ReadAhead.hpp"
#include "search/ContentSearch.hpp"
#include "search/ContentWorkers.hpp"
#include "search/DirectoryVerdicts.hpp"
#include "search/WalkOrder.hpp"

#include <algorithm>
#include <cassert>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace search {
namespace {

// The most threads the default takes, by the kind of work (measured on a tree of small
// directories): a name walk, where the workers read listings and stat the files named,
// gains up to five (0.93 of the time with four; six gained no more), and each thread's
// heap adds to the peak memory of a walk of a million files (11.1 MB with five, the
// snapshot cache bounded by its names). A content search, where they also read every
// file, gains up to about twelve (0.95-0.97 of the time with ten over the three content
// searches; beyond, the walk's thread sets the pace).
// Then how far the planner runs ahead: the files whose verdicts are not taken yet (a few
// per thread keep every thread busy between two looks of the walk), handed over a few
// per thread at a time, and the directories it has entered before the walk.
constexpr unsigned WalkJobsLimit = 5;
constexpr unsigned ContentJobsLimit = 12;
constexpr std::size_t FilesAheadPerThread = 24;
constexpr std::size_t FilesAheadLimit = 256;
constexpr std::size_t FilesBatchPerThread = 4;
constexpr std::uint64_t DirectoriesAhead = 32;
// ...and the entries their installed listings hold, so that directories of thousands of
// files do not keep much memory ahead of the walk.
constexpr std::size_t EntriesAhead = 16384;
constexpr auto EscapeLook = std::chrono::milliseconds(5);

// A file planned: its directory's DOS path (shared by the files planned in it) and its
// 8.3 name, which the walk's DOS path for it is compared with, without a path made for
// each file.
struct PlannedFile {
    std::shared_ptr<const std::string> directory;
    std::string name;
    std::optional<Ticket> ticket; // none: nothing to read, the verdict is known

    // Whether dosPath is childPath(*directory, name).
    bool is(std::string_view dosPath) const {
        const std::string &parent = *directory;
        const std::size_t separator = parent.ends_with('\\') ? 0 : 1;
        return dosPath.size() == parent.size() + separator + name.size() &&
               dosPath.starts_with(parent) && dosPath.ends_with(name) &&
               (separator == 0 || dosPath[parent.size()] == '\\');
    }
};

// Where the planner stands in the files of the directory it plans.
struct FileCursor {
    bool active = false;
    std::shared_ptr<const std::string> path;
    std::size_t pattern = 0;
    bool searching = false;
    platform::DirectorySearch search;
    std::optional<std::string> skipUntil; // files before the walk's own are left out
    std::optional<std::string> hostPath;  // of the directory, when the planner entered it
    std::shared_ptr<const JobDirectory> hostDirectory; // as the jobs of its files hold it
};

// A level of the planner's own walk: the walk's frame, its host path, and the
// filesystem facts of its listing for its children.
struct PlanFrame {
    WalkFrame walk;
    std::optional<std::string> hostPath;
    // The host paths of walk.subdirectories, when the planner read them itself, and the
    // tickets of the listings asked for them by then (looked up at once).
    std::vector<std::string> subdirectoryHostPaths;
    std::vector<std::optional<Ticket>> subdirectoryTickets;
    std::optional<platform::MountFacts> mount;
    // The next child's DOS path, host path and listing ticket, found once while the
    // planner waits for that listing (it looks again at each file the walk takes).
    struct NextChild {
        std::size_t index = 0;
        std::string dosPath;
        std::optional<std::string> hostPath;
        std::optional<Ticket> ticket;
    };
    std::optional<NextChild> nextChild;
};

struct EnteredDirectory {
    std::uint64_t number = 0; // in the walk's count
    std::shared_ptr<const std::string> dosPath;
    std::size_t entries = 0; // of the listing installed for it
    // With a content search, its files judged from the listing (opened to the workers);
    // null when the planner plans them one by one instead.
    std::shared_ptr<DirectoryVerdicts> verdicts;
    // Its subdirectories as the planner listed them, and the snapshot they came from: the
    // walk takes them while that snapshot is still the one it would list.
    std::optional<std::vector<std::string>> subdirectories;
    std::string hostPath;
    std::weak_ptr<const platform::DirectorySnapshot> listedFrom;
};

struct ReadAheadState {
    unsigned asked = 0; // --jobs, 0 when the default is chosen
    unsigned jobs = 0;  // of the pool running
    std::unique_ptr<ContentWorkers> workers;
    bool active = false;
    std::shared_ptr<const ContentQuestion> question;
    std::vector<platform::WildcardPattern> patterns;
    std::vector<PlanFrame> frames;
    std::deque<EnteredDirectory> entered; // entered by the planner, not yet by the walk
    std::size_t enteredEntries = 0;       // their entries
    std::uint64_t directoriesPlanned = 0; // in the walk's count
    FileCursor cursor;
    std::deque<PlannedFile> planned;
    // The last verdict taken, for string #2 of the same file, and the facts a worker took
    // of the file it selects.
    std::optional<PlannedFile> takenFile;
    std::optional<PlannedFile> factsFile;
    ContentVerdict taken;
    // The listing the planner last stopped at, not read yet: it goes no further until it
    // is (the walk asks at each file it takes).
    std::optional<Ticket> blockedOn;
};

ReadAheadState &state() {
    static ReadAheadState held;
    return held;
}

unsigned defaultJobs() {
    // Asked once: the count is read from the system's files each time it is asked.
    static const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    return std::min(cores, menu::TheCriteria.contentSearch ? ContentJobsLimit : WalkJobsLimit);
}

std::size_t filesAhead() {
    return std::min(FilesAheadLimit, FilesAheadPerThread * state().jobs);
}

std::shared_ptr<const ContentQuestion> currentQuestion() {
    const auto &c = menu::TheCriteria;
    auto question = std::make_shared<ContentQuestion>();
    question->first = preparePattern(c.pattern1);
    if (c.hasSecondString) {
        question->second = preparePattern(c.pattern2);
        question->rule =
            c.bothStrings ? SecondString::WhenFirstFound : SecondString::WhenFirstMissing;
    }
    question->excludedExtensions = exclusionForWorkers();
    return question;
}

// The file is the cursor's entry: its host path is the one resolveForReading gives for
// its DOS path, taken from the listing it was found in.
void submit(PlannedFile file, const platform::DirectorySearch &found) {
    auto &s = state();
    // The files of one directory share its host path.
    auto &shared = s.cursor.hostDirectory;
    if (!shared || shared->hostPath() != found.hostDirectory())
        shared = std::make_shared<const JobDirectory>(found.hostDirectory());
    ContentJob job;
    job.directory = shared;
    job.hostName = std::string(found.hostName());
    job.check = found.hostKind() == platform::EntryKind::Regular ? EntryCheck::OpenAtOnce
                                                                 : EntryCheck::StatFirst;
    job.device = found.device();
    job.readOnlyMount = found.readOnlyMount();
    job.factsGeneration = platform::factsGeneration();
    job.question = s.question;
    file.ticket = s.workers->submit(std::move(job));
    s.planned.push_back(std::move(file));
}

void startCursor(const WalkFrame &frame, std::optional<std::string> skipUntil,
                 std::optional<std::string> hostPath) {
    auto &cursor = state().cursor;
    cursor.hostPath = std::move(hostPath);
    cursor.search = platform::DirectorySearch();
    cursor.active = true;
    cursor.path = std::make_shared<const std::string>(frame.path);
    cursor.pattern = 0;
    cursor.searching = false;
    cursor.skipUntil = std::move(skipUntil);
}

// Plans the next file of the cursor's directory; false when it has no more.
bool planNextFile() {
    auto &cursor = state().cursor;
    const auto &patterns = menu::TheCriteria.filePatterns;
    while (cursor.pattern < patterns.size()) {
        platform::Status status = platform::Status::success();
        if (cursor.searching) {
            status = cursor.search.findNext();
        } else {
            const std::string_view spec(patterns[cursor.pattern].data());
            status = cursor.hostPath
                         ? cursor.search.findFirstIn(*cursor.hostPath, spec,
                                                     platform::SearchMask::Files, detailForTests())
                         : cursor.search.findFirst(childPath(*cursor.path, spec),
                                                   platform::SearchMask::Files, detailForTests());
            cursor.searching = true;
            if (cursor.hostPath)
                platform::keepAheadOfWalk(*cursor.hostPath);
        }
        if (!status) {
            ++cursor.pattern;
            cursor.searching = false;
            continue;
        }
        const FoundFile &entry = cursor.search.entry();
        if (passesCheaperTests(entry) == Selection::NotSelected)
            continue;
        PlannedFile file{cursor.path, std::string(nameOf(entry)), std::nullopt};
        if (cursor.skipUntil) {
            if (!file.is(*cursor.skipUntil))
                continue;
            cursor.skipUntil.reset();
        }
        submit(std::move(file), cursor.search);
        return true;
    }
    cursor.active = false;
    return false;
}

std::optional<std::string> hostPathOf(std::string_view dosPath) {
    auto directory = platform::resolveDirectory(dosPath, platform::Freshness::Recent);
    if (!directory)
        return std::nullopt;
    return std::move(directory->hostPath);
}

// The facts of every file the patterns name, when the tests before the content search
// need them or every such file is listed: the worker that reads the listing stats them
// rather than the walk. A content search without a date or size test needs them only
// for the few files it selects, which the walk stats itself.
platform::FactsWanted listingFacts() {
    return detailForTests() == platform::EntryDetail::Full ? platform::FactsWanted::MatchingFiles
                                                           : platform::FactsWanted::None;
}

// The directory's DOS path gives the order it is read in.
Ticket askListing(std::string hostPath, std::string_view dosPath,
                  const std::optional<platform::MountFacts> &mount, Subdirectories below) {
    auto &s = state();
    auto request =
        platform::makeListingRequest(std::move(hostPath), s.patterns, listingFacts(), mount);
    request.allDirectories = below == Subdirectories::Included;
    return s.workers->submitListing(std::move(request), walkOrderOf(dosPath));
}

// A directory's subdirectories from `from` on, asked for at once when the planner comes
// to one that was not asked for (the workers ask for a directory's subdirectories when
// they read it; not for the levels the walk already stood in when the read-ahead started):
// a batch of them, so that the workers read ahead along a wide level too.
constexpr std::size_t SiblingsAskedAtOnce = 64;

// The host path of the frame's subdirectory `index` (DOS path `child`): as the planner
// listed it, else resolved; none when the walk cannot enter it.
std::optional<std::string> childHostPath(const PlanFrame &frame, std::size_t index,
                                         const std::string &child) {
    if (!isEnterable(child))
        return std::nullopt;
    if (frame.subdirectoryHostPaths.size() == frame.walk.subdirectories.size())
        return frame.subdirectoryHostPaths[index];
    return hostPathOf(child);
}

// How many it looked at.
std::size_t askFollowing(PlanFrame &frame, std::size_t from) {
    const auto &names = frame.walk.subdirectories;
    if (frame.subdirectoryTickets.size() != names.size())
        frame.subdirectoryTickets.resize(names.size());
    const std::size_t end = std::min(names.size(), from + SiblingsAskedAtOnce);
    for (std::size_t i = from; i < end; ++i) {
        if (frame.subdirectoryTickets[i])
            continue;
        const std::string child = childPath(frame.walk.path, names[i]);
        std::optional<std::string> host = childHostPath(frame, i, child);
        if (host)
            frame.subdirectoryTickets[i] =
                askListing(std::move(*host), child, frame.mount, belowChildOf(frame.walk));
    }
    return end - from;
}

// Asks the workers for the listings of the directories the planner enters next, the
// deepest level's first, a batch of them; the workers go on below them.
void askListings() {
    auto &s = state();
    std::size_t asked = 0;
    for (auto level = s.frames.rbegin(); level != s.frames.rend() && asked < SiblingsAskedAtOnce;
         ++level) {
        if (descendsFrom(level->walk))
            asked += askFollowing(*level, level->walk.next);
    }
}

// The directory the walk stands in, as the planner entered it.
EnteredDirectory *enteredHere(std::string_view dosPath) {
    const std::uint64_t current = directoriesEntered();
    for (EnteredDirectory &entered : state().entered) {
        if (entered.number > current)
            break;
        if (entered.number == current && *entered.dosPath == dosPath)
            return &entered;
    }
    return nullptr;
}

// The tickets of the listings asked for the subdirectories: those the worker that read
// the directory asked for came with its listing; the others are looked up.
std::vector<std::optional<Ticket>> ticketsOf(const std::vector<std::string> &hostPaths,
                                             std::vector<ContentWorkers::HandedChild> &children) {
    std::sort(children.begin(), children.end(),
              [](const auto &a, const auto &b) { return a.hostPath < b.hostPath; });
    std::vector<std::optional<Ticket>> tickets;
    tickets.reserve(hostPaths.size());
    for (const std::string &hostPath : hostPaths) {
        const auto found = std::lower_bound(
            children.begin(), children.end(), hostPath,
            [](const auto &child, const std::string &wanted) { return child.hostPath < wanted; });
        if (found == children.end() || found->hostPath != hostPath)
            return state().workers->findListings(hostPaths);
        tickets.push_back(found->ticket);
    }
    return tickets;
}

// The walk is done with the files of the directories entered (what no worker took is not
// read).
void closeEnteredVerdicts() {
    auto &s = state();
    for (const EnteredDirectory &entered : s.entered) {
        if (entered.verdicts)
            s.workers->closeVerdicts(*entered.verdicts);
    }
}

// A listing's verdicts keyed by the names its installed snapshot gave; null when that
// snapshot does not serve (it changed moments before it was read) or lost a file.
std::shared_ptr<DirectoryVerdicts> keyedVerdicts(std::shared_ptr<DirectoryVerdicts> verdicts,
                                                 const std::string &hostDirectory) {
    if (!verdicts)
        return nullptr;
    const platform::SnapshotPointer snapshot = platform::recentSnapshot(hostDirectory);
    if (!snapshot || !verdicts->keyByInstalledNames(*snapshot))
        return nullptr;
    return verdicts;
}

enum class Entering { MayWait, Never };
enum class Step { Entered, Blocked, Finished };

// Enters the next directory in walk order, its listing installed first when it was read
// ahead. Blocked when the listing is still being read and the planner need not wait.
Step enterNextDirectory(Entering wait) {
    auto &s = state();
    while (!s.frames.empty()) {
        PlanFrame &frame = s.frames.back();
        if (!descendsFrom(frame.walk) || frame.walk.next >= frame.walk.subdirectories.size()) {
            // Listings read below a finished directory will not be wanted (nothing was
            // asked below one without subdirectories).
            if (frame.hostPath && !frame.walk.subdirectories.empty())
                s.workers->dropListingsBelow(*frame.hostPath);
            s.frames.pop_back();
            continue;
        }
        if (!frame.nextChild || frame.nextChild->index != frame.walk.next) {
            std::optional<Ticket> ticket;
            if (frame.walk.next < frame.subdirectoryTickets.size())
                ticket = frame.subdirectoryTickets[frame.walk.next];
            std::string dosPath =
                childPath(frame.walk.path, frame.walk.subdirectories[frame.walk.next]);
            std::optional<std::string> hostPath = childHostPath(frame, frame.walk.next, dosPath);
            frame.nextChild = PlanFrame::NextChild{frame.walk.next, std::move(dosPath),
                                                   std::move(hostPath), ticket};
        }
        // Views of the frame's own, which stays in place until the child is pushed.
        const std::string &child = frame.nextChild->dosPath;
        const std::optional<std::string> &host = frame.nextChild->hostPath;
        if (!host) {
            ++frame.walk.next; // the walk cannot make it current either
            continue;
        }
        std::optional<platform::MountFacts> mount;
        std::size_t entries = 0;
        std::shared_ptr<DirectoryVerdicts> verdicts;
        std::vector<ContentWorkers::HandedChild> children;
        if (!frame.nextChild->ticket)
            frame.nextChild->ticket = s.workers->findListing(*host);
        const std::optional<Ticket> asked = frame.nextChild->ticket;
        if (!asked)
            askFollowing(frame, frame.walk.next + 1);
        if (!asked && wait == Entering::Never) {
            // Next in walk order, but not asked for yet: asked for now, entered later.
            frame.nextChild->ticket =
                askListing(*host, child, frame.mount, belowChildOf(frame.walk));
            return Step::Blocked;
        }
        if (asked) {
            auto taken = s.workers->takeListing(
                *asked, wait == Entering::Never ? ContentWorkers::ListingWait::OnlyIfRead
                                                : ContentWorkers::ListingWait::UntilRead);
            if (taken.outcome == ContentWorkers::ListingTake::NotRead) {
                s.blockedOn = *asked;
                return Step::Blocked;
            }
            if (taken.answer && *taken.answer) {
                mount = (*taken.answer)->mount;
                entries = (*taken.answer)->entries.size();
                const auto installed = platform::installListing(std::move(**taken.answer));
                if (installed == platform::InstallOutcome::Installed)
                    verdicts = keyedVerdicts(std::move(taken.verdicts), *host);
            }
            children = std::move(taken.children);
        }
        ++frame.walk.next;
        PlanFrame entered;
        entered.walk.path = child;
        entered.walk.below = belowChildOf(frame.walk);
        entered.hostPath = host;
        entered.mount = mount;
        EnteredDirectory planned;
        planned.number = s.directoriesPlanned + 1;
        planned.dosPath = std::make_shared<const std::string>(child);
        planned.entries = entries;
        planned.verdicts = verdicts;
        if (entered.walk.below == Subdirectories::Included) {
            SubdirectoryList below = readSubdirectoriesWithHostPaths(*host);
            planned.subdirectories = below.names;
            planned.hostPath = *host;
            planned.listedFrom = platform::recentSnapshot(*host);
            entered.walk.subdirectories = std::move(below.names);
            entered.subdirectoryHostPaths = std::move(below.hostPaths);
            if (!entered.subdirectoryHostPaths.empty())
                entered.subdirectoryTickets = ticketsOf(entered.subdirectoryHostPaths, children);
        }
        platform::keepAheadOfWalk(*host);
        ++s.directoriesPlanned;
        s.entered.push_back(std::move(planned));
        s.enteredEntries += entries;
        if (verdicts)
            s.workers->openVerdicts(std::move(verdicts));
        else if (menu::TheCriteria.contentSearch)
            startCursor(entered.walk, std::nullopt, host);
        s.frames.push_back(std::move(entered));
        return Step::Entered;
    }
    return Step::Finished;
}

// Starts the planner where the walk stands: at the file it asks about, or (none) at the
// beginning of the directory it has just entered.
void restart(std::optional<std::string_view> dosPath) {
    auto &s = state();
    if (!s.workers || s.jobs != jobsInUse()) {
        s.workers.reset();
        s.jobs = jobsInUse();
        s.workers = std::make_unique<ContentWorkers>(s.jobs);
    }
    s.workers->dropListings();
    platform::keepLetGoSnapshots(platform::LetGo::Kept);
    // Nothing is entered ahead: the read-ahead stopped (dropReadAhead) or never ran.
    assert(s.entered.empty());
    s.question = currentQuestion();
    s.workers->judgeListedFiles(menu::TheCriteria.contentSearch ? s.question : nullptr);
    s.patterns.clear();
    for (const auto &pattern : menu::TheCriteria.filePatterns)
        s.patterns.push_back(platform::compileWildcard(std::string_view(pattern.data())));
    s.frames.clear();
    for (const WalkFrame &frame : walkTrail())
        s.frames.push_back(
            PlanFrame{frame, hostPathOf(frame.path), {}, {}, std::nullopt, std::nullopt});
    s.directoriesPlanned = directoriesEntered();
    s.cursor.active = false;
    s.active = true;
    if (s.frames.empty())
        return;
    const WalkFrame &top = s.frames.back().walk;
    if (menu::TheCriteria.contentSearch && top.kind == LevelKind::Plain && !top.filesDone)
        startCursor(top, dosPath ? std::optional<std::string>(*dosPath) : std::nullopt,
                    std::nullopt);
    askListings();
}

enum class Refill { Always, InBatches };

// Plans files up to the window and hands them to the workers at once. InBatches waits
// until a few files a thread have been taken, so the files go over in batches while
// every worker still has files to read.
void topUp(Refill refill) {
    auto &s = state();
    const std::size_t window = filesAhead();
    if (refill == Refill::InBatches && s.planned.size() + FilesBatchPerThread * s.jobs > window)
        return;
    // Stopped at a listing still being read, with nothing of its own to plan and no need
    // to wait: it would stop there again.
    if (s.blockedOn && !s.cursor.active && s.directoriesPlanned >= directoriesEntered() &&
        !s.workers->isListingRead(*s.blockedOn)) {
        s.workers->post();
        return;
    }
    s.blockedOn.reset();
    while (s.planned.size() < window) {
        if (s.cursor.active && planNextFile())
            continue;
        if (s.directoriesPlanned >= directoriesEntered() + DirectoriesAhead ||
            s.enteredEntries >= EntriesAhead)
            return;
        const Entering wait =
            s.directoriesPlanned < directoriesEntered() ? Entering::MayWait : Entering::Never;
        if (enterNextDirectory(wait) != Step::Entered)
            break;
    }
    s.workers->post();
}

// The verdict taken for string #1 of the file, kept for string #2 and for the facts a
// worker took of it.
AheadAnswer keepTaken(PlannedFile file, const ContentVerdict &verdict) {
    auto &s = state();
    if (verdict.facts)
        s.factsFile = file;
    s.takenFile = std::move(file);
    s.taken = verdict;
    return verdict.first == Found::Yes ? AheadAnswer::Hit : AheadAnswer::NoHit;
}

// The directory the walk stands in, when its files were judged from its listing and the
// file asked about is one of its own.
const EnteredDirectory *judgedDirectory(std::string_view dosPath) {
    const std::size_t separator = dosPath.rfind('\\');
    if (separator == std::string_view::npos)
        return nullptr;
    const std::size_t parentLength = separator == 2 ? 3 : separator; // "C:\" keeps its root
    const EnteredDirectory *entered = enteredHere(dosPath.substr(0, parentLength));
    return entered != nullptr && entered->verdicts ? entered : nullptr;
}

// A file of the directory the walk stands in, its verdict as judged from the listing;
// NotAhead (the walk searches it) for one that is not a candidate or that no worker took.
AheadAnswer takeJudgedVerdict(const EnteredDirectory &directory, std::string_view dosPath) {
    auto &s = state();
    const std::string_view name = dosPath.substr(dosPath.rfind('\\') + 1);
    DirectoryVerdicts &verdicts = *directory.verdicts;
    const std::optional<std::size_t> index = verdicts.find(platform::ShortName::fromText(name));
    if (!index)
        return AheadAnswer::NotAhead;
    while (true) {
        const auto taken = s.workers->takeJudged(verdicts, *index, EscapeLook);
        switch (taken.outcome) {
        case ContentWorkers::JudgedTake::NotJudged:
            return AheadAnswer::NotAhead;
        case ContentWorkers::JudgedTake::Waiting:
            if (escapeTaken()) {
                stopOnEscape();
                dropReadAhead();
                return AheadAnswer::Stopped;
            }
            continue;
        case ContentWorkers::JudgedTake::Verdict:
            break;
        }
        return keepTaken(PlannedFile{directory.dosPath, std::string(name), std::nullopt},
                         taken.verdict);
    }
}

// The verdict of a planned file; Stopped after Escape.
std::optional<ContentVerdict> waitForVerdict(Ticket ticket) {
    auto &workers = *state().workers;
    while (true) {
        if (auto verdict = workers.waitFor(ticket, EscapeLook))
            return verdict;
        if (escapeTaken()) {
            stopOnEscape();
            return std::nullopt;
        }
    }
}

} // namespace

void setJobs(unsigned jobs) {
    dropReadAhead();
    state().workers.reset();
    state().asked = jobs;
}

unsigned jobsInUse() {
    return state().asked != 0 ? state().asked : defaultJobs();
}

void aheadOfDirectory() {
    auto &s = state();
    if (!s.active)
        return;
    // The planner catches up with the walk, installing the listing the walk reads next.
    while (s.directoriesPlanned < directoriesEntered()) {
        if (enterNextDirectory(Entering::MayWait) != Step::Entered)
            break;
    }
}

void aheadAfterEntering() {
    auto &s = state();
    if (jobsInUse() <= 1)
        return;
    const auto &trail = walkTrail();
    if (s.active) {
        while (!s.entered.empty() && s.entered.front().number < directoriesEntered()) {
            s.enteredEntries -= s.entered.front().entries;
            if (s.entered.front().verdicts)
                s.workers->closeVerdicts(*s.entered.front().verdicts);
            s.entered.pop_front();
        }
        const bool same = !s.entered.empty() && s.entered.front().number == directoriesEntered() &&
                          !trail.empty() && *s.entered.front().dosPath == trail.back().path;
        if (!same)
            dropReadAhead();
    }
    if (!s.active)
        restart(std::nullopt);
    topUp(Refill::InBatches);
}

AheadAnswer takeFirstVerdict(std::string_view dosPath) {
    auto &s = state();
    s.takenFile.reset();
    s.factsFile.reset();
    if (jobsInUse() <= 1)
        return AheadAnswer::NotAhead;
    if (!s.active)
        restart(dosPath);
    topUp(Refill::InBatches);
    if (const EnteredDirectory *current = judgedDirectory(dosPath))
        return takeJudgedVerdict(*current, dosPath);
    const auto isAsked = [&](const PlannedFile &f) { return f.is(dosPath); };
    auto found = std::find_if(s.planned.begin(), s.planned.end(), isAsked);
    if (found == s.planned.end() && s.planned.size() < filesAhead()) {
        topUp(Refill::Always);
        found = std::find_if(s.planned.begin(), s.planned.end(), isAsked);
    }
    if (found == s.planned.end()) {
        // The walk went where the planner did not: it starts again at the walk's next
        // question.
        dropReadAhead();
        return AheadAnswer::NotAhead;
    }
    // Files planned before this one are passed over (the walk no longer needs them).
    std::optional<Ticket> passed;
    for (auto it = s.planned.begin(); it != found; ++it) {
        if (it->ticket)
            passed = it->ticket;
    }
    if (passed)
        s.workers->release(*passed);
    s.planned.erase(s.planned.begin(), found);
    PlannedFile file = std::move(s.planned.front());
    s.planned.pop_front();
    topUp(Refill::InBatches);
    ContentVerdict verdict;
    if (file.ticket) {
        const auto waited = waitForVerdict(*file.ticket);
        if (!waited) {
            dropReadAhead();
            return AheadAnswer::Stopped;
        }
        verdict = *waited;
        s.workers->release(*file.ticket);
    }
    return keepTaken(std::move(file), verdict);
}

AheadAnswer takeSecondVerdict(std::string_view dosPath) {
    auto &s = state();
    if (!s.takenFile || !s.takenFile->is(dosPath))
        return AheadAnswer::NotAhead;
    s.takenFile.reset();
    if (!s.taken.secondSearched)
        return AheadAnswer::NotAhead;
    return s.taken.second == Found::Yes ? AheadAnswer::Hit : AheadAnswer::NoHit;
}

void offerFactsAhead(platform::DirectorySearch &search) {
    auto &s = state();
    if (!s.factsFile || !s.taken.facts)
        return;
    const auto &trail = walkTrail();
    const bool same = !trail.empty() && *s.factsFile->directory == trail.back().path &&
                      s.factsFile->name == nameOf(search.entry());
    if (same)
        search.offerFacts(*s.taken.facts, s.taken.factsGeneration, s.taken.factsTakenAt);
    s.factsFile.reset();
}

void dropForTreeChange() {
    dropReadAhead();
    platform::dropReadAhead();
}

void dropReadAhead() {
    auto &s = state();
    if (s.workers) {
        s.workers->dropAll();
        s.workers->dropListings();
        closeEnteredVerdicts();
    }
    platform::keepLetGoSnapshots(platform::LetGo::Freed);
    s.entered.clear();
    s.enteredEntries = 0;
    s.active = false;
    s.planned.clear();
    s.blockedOn.reset();
    s.frames.clear();
    s.cursor.active = false;
    s.cursor.search = platform::DirectorySearch();
    s.cursor.hostDirectory.reset();
    s.takenFile.reset();
    s.factsFile.reset();
}

std::optional<std::vector<std::string>> subdirectoriesAhead(std::string_view dosPath) {
    if (!state().active)
        return std::nullopt;
    EnteredDirectory *entered = enteredHere(dosPath);
    if (entered == nullptr || !entered->subdirectories)
        return std::nullopt;
    const platform::SnapshotPointer listed = entered->listedFrom.lock();
    if (!listed || platform::recentSnapshot(entered->hostPath) != listed)
        return std::nullopt;
    // The walk takes them once, as it enters the directory.
    return std::exchange(entered->subdirectories, std::nullopt);
}

} // namespace search
