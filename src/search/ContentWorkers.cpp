// The worker threads of the content search; see ContentWorkers.hpp.
#include "search/ContentWorkers.hpp"

#include "platform/PathResolution.hpp"
#include "search/ContentSearch.hpp"
#include "search/DirectoryVerdicts.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace search {

namespace {

constexpr std::size_t WakeBatch = 4;
// The most listings read (or being read) and not taken yet: the window of directories
// ahead. The directories asked for and not read yet are only names, kept up to a larger
// bound, so that a directory with many subdirectories does not lose the requests of the
// ones that do not fit the window (each would then be read only when the walk is there).
constexpr std::size_t ListingsHeld = 128;
constexpr std::size_t ListingsAsked = 4096;
constexpr std::size_t ListingsResumeAt = ListingsHeld * 3 / 4;
// The window is also bounded by the entries its listings hold (about 60 bytes each), so
// that directories of thousands of files do not fill memory ahead of the walk (a walk of
// a million files in directories of a thousand, written to a pipe that holds it up,
// peaked at 15.9 MB with twice as many).
constexpr std::size_t EntriesHeld = 16384;
constexpr std::size_t EntriesResumeAt = EntriesHeld * 3 / 4;
// Answers taken without the lock; their slots go under it this many at a time.
constexpr std::size_t TakenBatch = 16;
// With a content search the workers read files first, but keep a few listings read ahead
// of the planner, so that it can go on to the next directory's files without waiting.
constexpr std::size_t ListingsReadyForFiles = 8;
// Waking a thread that sleeps costs more than the jobs it is woken for, so a thread
// that runs out of work first watches for more for a moment; only then it sleeps.
constexpr auto SpinTime = std::chrono::microseconds(500);
// The files of judged listings that workers claimed and the walk has not taken: a few per
// thread keep every thread busy, as the planner's window of files does.
constexpr std::int64_t JudgedAheadPerThread = 24;
constexpr std::int64_t JudgedAheadLimit = 256;

// Watches `counter` until it moves from `seen`, for at most SpinTime; whether it moved.
bool watchFor(const std::atomic<std::uint64_t> &counter, std::uint64_t seen) {
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    while (true) {
        for (int i = 0; i < 64; ++i) {
            if (counter.load(std::memory_order_acquire) != seen)
                return true;
            __builtin_ia32_pause();
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
    }
}

// Watches until `settled` holds, for as long as the workers keep finishing jobs (each
// SpinTime sees `finished` move) and at most `patience`; whether it did.
template <typename Settled>
bool watchUntil(Settled settled, const std::atomic<std::uint64_t> &finished,
                std::chrono::milliseconds patience) {
    const auto start = std::chrono::steady_clock::now();
    const auto last = start + patience;
    auto until = start + SpinTime;
    std::uint64_t seen = finished.load(std::memory_order_acquire);
    while (true) {
        for (int i = 0; i < 64; ++i) {
            if (settled())
                return true;
            __builtin_ia32_pause();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now < until)
            continue;
        const std::uint64_t moved = finished.load(std::memory_order_acquire);
        if (moved == seen || now >= last)
            return false;
        seen = moved;
        until = now + SpinTime;
    }
}

// A descriptor closed when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0)
            (void)close(fd_);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Opens the file for reading as the file services do: O_NONBLOCK keeps a FIFO that
// slipped in from blocking, the fstat then refuses anything but a regular file.
int openRegularFile(const FileToJudge &job, const std::string &path) {
    if (job.check == EntryCheck::StatFirst) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        (void)close(fd);
        return -1;
    }
    return fd;
}

// As many bytes as one read gives; 0 at the end of the file or after a read error
// (which ends the file like an empty last block).
std::size_t readSome(int fd, std::span<std::uint8_t> into) {
    for (;;) {
        const ssize_t count = read(fd, into.data(), into.size());
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno == EAGAIN) {
            const int flags = fcntl(fd, F_GETFL);
            if (flags >= 0 && (flags & O_NONBLOCK) != 0 &&
                fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
                continue;
        }
        if (errno != EINTR)
            return 0;
    }
}

enum class FileOutcome { Hit, NoHit, Abandoned };

FileOutcome searchOpenFile(int fd, const PreparedPattern &pattern, std::span<std::uint8_t> buffer,
                           const std::atomic<std::uint64_t> &generation, std::uint64_t mine) {
    const StreamOutcome outcome = searchReads(
        pattern, buffer,
        [&generation, mine] { return generation.load(std::memory_order_relaxed) != mine; },
        [fd](std::span<std::uint8_t> into) { return readSome(fd, into); });
    switch (outcome) {
    case StreamOutcome::Hit:
        return FileOutcome::Hit;
    case StreamOutcome::NoHit:
        return FileOutcome::NoHit;
    case StreamOutcome::Stopped:
        return FileOutcome::Abandoned;
    }
    return FileOutcome::NoHit;
}

// One pattern over the file: each search opens the file afresh, as searchFile does.
FileOutcome searchHostFile(const FileToJudge &job, const std::string &path,
                           const PreparedPattern &pattern, std::span<std::uint8_t> buffer,
                           const std::atomic<std::uint64_t> &generation, std::uint64_t mine) {
    if (!pattern.canMatch)
        return FileOutcome::NoHit;
    const OpenFile file(openRegularFile(job, path));
    if (file.fd() < 0)
        return FileOutcome::NoHit;
    return searchOpenFile(file.fd(), pattern, buffer, generation, mine);
}

// Whether the strings select the file by the two-string rule.
bool selects(const ContentVerdict &verdict, SecondString rule) {
    switch (rule) {
    case SecondString::None:
        return verdict.first == Found::Yes;
    case SecondString::WhenFirstFound:
        return verdict.first == Found::Yes && verdict.second == Found::Yes;
    case SecondString::WhenFirstMissing:
        return verdict.first == Found::Yes || verdict.second == Found::Yes;
    }
    return false;
}

// The facts of a file the strings select, for its catalog line, stat'ed here rather than
// by the walk: as the walk's search takes them, but only for a regular file (a directory
// or a special file slipped in is left to the walk, whose facts of it need more).
void addFacts(const FileToJudge &job, const std::string &path, ContentVerdict &verdict) {
    verdict.factsTakenAt = platform::coarseMilliseconds();
    verdict.factsGeneration = job.factsGeneration;
    const platform::EntryPlace where{AT_FDCWD, nullptr, job.device, job.readOnlyMount};
    const auto facts = platform::factsAt(where, path.c_str());
    constexpr std::uint8_t NotAFile = platform::Attribute::Directory | platform::Attribute::System;
    if (facts && (facts->attribute & NotAFile) == 0)
        verdict.facts = facts;
}

// The file is opened by its full host path, made in `path` (the worker's own buffer).
std::optional<ContentVerdict> judgeFile(const FileToJudge &job, std::string &path,
                                        std::span<std::uint8_t> buffer,
                                        const std::atomic<std::uint64_t> &generation,
                                        std::uint64_t mine) {
    const ContentQuestion &question = job.question;
    ContentVerdict verdict;
    platform::joinHostPathInto(path, job.directory.hostPath(), job.hostName);
    const FileOutcome first = searchHostFile(job, path, question.first, buffer, generation, mine);
    if (first == FileOutcome::Abandoned)
        return std::nullopt;
    verdict.first = first == FileOutcome::Hit ? Found::Yes : Found::No;
    const bool searchSecond =
        (question.rule == SecondString::WhenFirstFound && verdict.first == Found::Yes) ||
        (question.rule == SecondString::WhenFirstMissing && verdict.first == Found::No);
    if (searchSecond) {
        const FileOutcome second =
            searchHostFile(job, path, question.second, buffer, generation, mine);
        if (second == FileOutcome::Abandoned)
            return std::nullopt;
        verdict.secondSearched = true;
        verdict.second = second == FileOutcome::Hit ? Found::Yes : Found::No;
    }
    if (selects(verdict, question.rule))
        addFacts(job, path, verdict);
    return verdict;
}

// A worker's descriptors are its own. Every worker opens, reads and closes its files and
// directories itself, and a process's table of descriptors is one lock that every open
// and close takes: shared by all the threads, it was where the workers queued (a third of
// the kernel's time in a content search with many threads). The copies of the
// descriptors the process had when the worker started are closed at once, so that a
// worker never keeps open a file, a pipe or a terminal that the screen's thread closes.
// Where the system refuses, the table stays shared, which is as correct, only slower.
void ownDescriptors() {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer models one table of descriptors per process: two workers' own
    // descriptors of the same number would show to it as one, used by both.
    return;
#endif
    if (unshare(CLONE_FILES) != 0)
        return;
    (void)close_range(3, ~0U, 0);
}

} // namespace

void BriefLock::lock() {
    constexpr int Tries = 256;
    for (int i = 0; i < Tries; ++i) {
        if (mutex_.try_lock())
            return;
        __builtin_ia32_pause();
    }
    mutex_.lock();
}

ContentWorkers::ContentWorkers(unsigned threads)
    : ring_(std::make_unique<Slot[]>(RingSize)),
      judgedWindow_(std::min(JudgedAheadLimit, JudgedAheadPerThread * threads)),
      threadCount_(threads) {
    // A thread takes the system a fifth of a millisecond to start: the walk's thread starts
    // one, which starts the workers while the walk goes on. Until a worker runs it counts
    // as awake (it takes work as soon as it looks).
    starter_ = std::thread([this] {
        threads_.reserve(threadCount_);
        for (unsigned i = 0; i < threadCount_; ++i)
            threads_.emplace_back([this] {
                // Named, so that top -H and perf tell the workers from the screen's thread.
                (void)pthread_setname_np(pthread_self(), "korvex-worker");
                work();
            });
    });
}

ContentWorkers::~ContentWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        generation_.fetch_add(1);
    }
    jobReady_.notify_all();
    // A worker started from now on finds stopping_ set before it would sleep.
    starter_.join();
    for (auto &thread : threads_)
        thread.join();
}

Ticket ContentWorkers::submit(ContentJob job) {
    queued_.push_back(std::move(job));
    return nextTicket_++;
}

// Makes a slot whose ticket is forgotten ready for the next: a worker that still holds it
// finds it abandoned at its next step; one in the middle of a step is waited for.
void ContentWorkers::reclaim(Slot &slot) {
    for (;;) {
        std::uint64_t state = slot.state.load(std::memory_order_acquire);
        const auto phase = static_cast<Phase>(state & 7);
        if (phase == Phase::Taking || phase == Phase::Writing) {
            __builtin_ia32_pause();
            continue;
        }
        if (phase != Phase::Waiting && phase != Phase::Running)
            return;
        if (slot.state.compare_exchange_weak(state, stateOf(state >> 3, Phase::Abandoned),
                                             std::memory_order_acq_rel))
            return;
    }
}

// Files posted and not taken by a worker yet are not read after all.
void ContentWorkers::abandonWaiting(Ticket from, Ticket upTo) {
    const Ticket end = std::min(upTo, published_.load(std::memory_order_relaxed));
    for (Ticket ticket = from; ticket < end; ++ticket) {
        std::uint64_t waiting = stateOf(ticket, Phase::Waiting);
        (void)slotFor(ticket).state.compare_exchange_strong(
            waiting, stateOf(ticket, Phase::Abandoned), std::memory_order_acq_rel);
    }
}

void ContentWorkers::post() {
    if (queued_.empty())
        return;
    Ticket ticket = published_.load(std::memory_order_relaxed);
    for (ContentJob &job : queued_) {
        // The planner keeps far fewer files ahead than the ring holds: the slot's last
        // ticket is forgotten.
        assert(ticket < forgottenBelow_ + RingSize);
        Slot &slot = slotFor(ticket);
        reclaim(slot);
        if (ticket < forgottenBelow_) {
            slot.state.store(stateOf(ticket, Phase::Abandoned), std::memory_order_release);
        } else {
            slot.job = std::move(job);
            slot.state.store(stateOf(ticket, Phase::Waiting), std::memory_order_release);
        }
        ++ticket;
    }
    published_.store(ticket);
    posted_.fetch_add(queued_.size(), std::memory_order_release);
    queued_.clear();
    wakeOneIfAllAsleep();
}

// A busy or watching worker takes new work itself, and wakes a sleeping one when more
// waits than the awake ones take (a wake-up costs the waking thread more than a file
// does, and the walk's thread is the one that must not wait); only when every worker
// sleeps is one woken from the submitting thread. The wake is made after the lock was
// taken, so that it cannot fall between a worker's last look for work and its sleep.
void ContentWorkers::wakeOneIfAllAsleep() {
    if (idleWorkers_.load() != threadCount_)
        return;
    { const std::lock_guard lock(mutex_); }
    jobReady_.notify_one();
}

// Wakes a sleeping worker when the files waiting call for one. The look without the lock
// keeps a busy walk off the lock; the wake itself is made under it, so that it cannot
// fall between a worker's last look for work and its sleep.
void ContentWorkers::wakeForFiles() {
    if (!filesCallForWake())
        return;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        wake = shouldWake();
    }
    if (wake)
        jobReady_.notify_one();
}

// Whether more jobs wait than the awake workers take, a few each: a sleeping one is wanted.
bool ContentWorkers::moreWaitThanAwakeTake(std::int64_t waiting) const {
    const unsigned idle = idleWorkers_.load();
    if (idle == 0)
        return false;
    const auto awake = static_cast<std::int64_t>(threadCount_ - idle);
    return waiting > awake * static_cast<std::int64_t>(WakeBatch);
}

bool ContentWorkers::filesCallForWake() const {
    const Ticket published = published_.load();
    const Ticket waitingFiles = published - std::min(published, claimed_.load());
    return moreWaitThanAwakeTake(static_cast<std::int64_t>(waitingFiles));
}

std::optional<ContentVerdict> ContentWorkers::waitFor(Ticket ticket,
                                                      std::chrono::milliseconds patience) {
    if (ticket < forgottenBelow_)
        return std::nullopt;
    if (ticket >= published_.load(std::memory_order_relaxed))
        post();
    Slot &slot = slotFor(ticket);
    const std::uint64_t done = stateOf(ticket, Phase::Done);
    // Sequentially consistent, as the worker's look at awaited_ after its store is.
    const auto settled = [&] { return slot.state.load() == done; };
    if (!settled()) {
        wakeOneIfAllAsleep();
        if (!waitSettled(awaited_, ticket, NoTicket, settled, patience))
            return std::nullopt;
    }
    return slot.verdict;
}

// Watches, then sleeps with `awaited` saying `mark` (the worker that settles it looks at
// that after it writes), until `settled` holds; for `patience` at most each.
template <typename Mark, typename Settled>
bool ContentWorkers::waitSettled(std::atomic<Mark> &awaited, Mark mark, Mark none, Settled settled,
                                 std::chrono::milliseconds patience) {
    if (watchUntil(settled, finished_, patience))
        return true;
    std::unique_lock lock(mutex_);
    awaited.store(mark);
    const bool ready = mutex_.waitFor(verdictReady_, patience, settled);
    awaited.store(none);
    return ready;
}

void ContentWorkers::release(Ticket ticket) {
    if (ticket < forgottenBelow_)
        return;
    abandonWaiting(forgottenBelow_, ticket + 1);
    forgottenBelow_ = ticket + 1;
}

void ContentWorkers::dropAll() {
    generation_.fetch_add(1);
    abandonWaiting(forgottenBelow_, nextTicket_);
    forgottenBelow_ = nextTicket_;
    post(); // the queued ones, as abandoned
}

std::string walkOrderOf(std::string_view dosPath) {
    if (dosPath.size() > 1 && dosPath.ends_with('\\'))
        dosPath.remove_suffix(1);
    std::string order(dosPath);
    std::replace(order.begin(), order.end(), '\\', '\0');
    return order;
}

std::string walkOrderBelow(std::string_view order, std::string_view name) {
    std::string below;
    below.reserve(order.size() + 1 + name.size());
    below.append(order).push_back('\0');
    below.append(name);
    return below;
}

// The slots of listings to ask for, made with the lock free: under it they only go into
// the indexes (or are left out, a directory asked for already).
ContentWorkers::PreparedSlots ContentWorkers::prepareSlots(std::vector<ChildRequest> &children) {
    PreparedSlots prepared;
    std::map<Ticket, ListingSlot> slots;
    std::map<std::string, Ticket, std::less<>> paths;
    std::set<std::pair<std::string_view, Ticket>> waiting;
    for (std::size_t i = 0; i < children.size(); ++i) {
        ListingSlot &slot = slots.try_emplace(i).first->second;
        slot.hostPath = children[i].request.hostDirectory;
        paths.emplace(slot.hostPath, i);
        slot.request = std::move(children[i].request);
        slot.order = std::move(children[i].order);
        waiting.emplace(slot.order, i);
    }
    // In the children's order (the keys are their places), each slot with its indexes.
    for (auto &[place, slot] : slots) {
        PreparedSlot one;
        one.path = paths.extract(slot.hostPath);
        one.waiting = waiting.extract({slot.order, place});
        // A directory's children have host paths of their own (its names are unique).
        assert(one.path && one.waiting);
        prepared.push_back(std::move(one));
    }
    for (std::size_t i = 0; i < prepared.size(); ++i)
        prepared[i].slot = slots.extract(i);
    return prepared;
}

// Under the lock: the slot asked for, or the one already asked for the same directory (a
// directory asked for twice, by the planner and by the worker that read its parent, is
// read once; one already taken is not read again: the planner finds it dropped). What is
// left out is freed by the caller with the lock free.
ContentWorkers::ChildSlot ContentWorkers::addPrepared(PreparedSlot &prepared) {
    if (const auto held = listingByPath_.find(prepared.path.key()); held != listingByPath_.end())
        return ChildSlot{held->second, listingOf(held->second)};
    const Ticket ticket = nextListingTicket_++;
    prepared.slot.key() = ticket;
    prepared.path.mapped() = ticket;
    prepared.waiting.value().second = ticket;
    const auto path = listingByPath_.insert(std::move(prepared.path)).position;
    const auto added = listings_.insert(std::move(prepared.slot));
    added.position->second.pathEntry = path;
    // The key views the slot's own order, which stays where it is while the slot lives.
    waitingListings_.insert(std::move(prepared.waiting));
    posted_.fetch_add(1, std::memory_order_release);
    return ChildSlot{ticket, &added.position->second};
}

// Under the lock. Each child asked for is noted in the parent's slot, so that the walk's
// thread takes their tickets with the parent's listing instead of looking them up under
// the lock.
void ContentWorkers::addPreparedSlots(PreparedSlots &prepared, ListingSlot &parent) {
    for (PreparedSlot &child : prepared) {
        if (waitingListings_.size() >= ListingsAsked)
            break;
        if (const ChildSlot added = addPrepared(child); added.slot != nullptr)
            parent.children.push_back(added);
    }
}

Ticket ContentWorkers::submitListing(platform::ListingRequest request, std::string order) {
    std::vector<ChildRequest> asked;
    asked.push_back(ChildRequest{std::move(request), std::move(order)});
    PreparedSlots prepared = prepareSlots(asked);
    Ticket ticket = 0;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        ticket = addPrepared(prepared.front()).ticket;
        noteHanded(ticket);
        noteListingWork();
        wake = shouldWake();
    }
    if (wake)
        jobReady_.notify_one();
    return ticket;
}

// Whether a sleeping worker is wanted: the awake ones (busy, or watching for work) take
// the queue while it is short; each further few waiting files, or each further waiting
// listing (the walk's order waits on listings), wake one more.
bool ContentWorkers::shouldWake() const {
    if (idleWorkers_ == 0)
        return false;
    const std::size_t awake = threadCount_ - idleWorkers_;
    if (awake == 0)
        return true;
    return (listingsWanted() && waitingListings_.size() > awake) || filesCallForWake();
}

// Under the lock: whether a worker reads a listing before its next file (the walk or the
// planner waits on one, or too few are read ahead of the planner).
void ContentWorkers::noteListingWork() {
    listingWork_.store(wantedListing().has_value() ||
                           (readListings_ < ListingsReadyForFiles && listingsWanted()),
                       std::memory_order_relaxed);
}

// Forgets a listing, taken or dropped, with its place in the indexes.
// Under the lock: the submitting thread may take the ticket's answer without it.
void ContentWorkers::noteHanded(Ticket ticket) {
    if (const auto slot = listings_.find(ticket); slot != listings_.end())
        handed_.emplace(ticket, &slot->second);
}

// Under the lock, on the submitting thread: the slots of the answers taken go, and those
// below the directories the walk is done with.
void ContentWorkers::forgetTaken() {
    for (auto &snapshot : platform::takeLetGoSnapshots())
        retired_.snapshots.push_back(std::move(snapshot));
    if (taken_.empty() && dropsBelow_.empty())
        return;
    const bool windowWasFull = !windowHasRoom();
    for (const Ticket ticket : taken_) {
        const auto slot = listings_.find(ticket);
        if (slot != listings_.end() && slot->second.state == SlotState::Taken)
            forgetListing(slot);
    }
    taken_.clear();
    for (const std::string &prefix : dropsBelow_) {
        auto it = listingByPath_.lower_bound(prefix);
        while (it != listingByPath_.end() && it->first.starts_with(prefix)) {
            const auto listing = listings_.find(it->second);
            ++it; // forgetListing erases the path's own entry
            if (listing != listings_.end())
                forgetListing(listing);
        }
    }
    dropsBelow_.clear();
    noteListingWork();
    // The window has room again for listings still to be read. A wake-up costs more than
    // a listing: a sleeping worker is woken only once a quarter of the window is free.
    if (windowWasFull && windowHasRoom() && idleWorkers_ > 0 && listingsWanted())
        jobReady_.notify_one();
}

void ContentWorkers::forgetListing(std::map<Ticket, ListingSlot>::iterator listing) {
    handed_.erase(listing->first);
    ListingSlot &slot = listing->second;
    if (slot.state == SlotState::Waiting)
        waitingListings_.erase({slot.order, listing->first});
    else {
        --readListings_;
        heldEntries_ -= slot.entries;
    }
    // Taken out under the lock, freed by a worker with the lock free (most of what a slot
    // holds was allocated by the worker that asked for it; the walk's thread has better to do).
    retired_.paths.push_back(listingByPath_.extract(slot.pathEntry));
    retired_.slots.push_back(listings_.extract(listing));
}

// The listing the walk or the planner waits on, when no worker reads it yet.
std::optional<Ticket> ContentWorkers::wantedListing() const {
    for (const std::optional<Ticket> &wanted : {awaitedListing_, plannerWants_}) {
        if (!wanted)
            continue;
        const auto found = listings_.find(*wanted);
        if (found != listings_.end() && found->second.state == SlotState::Waiting)
            return wanted;
    }
    return std::nullopt;
}

// The listing a worker reads next: the wanted one, else the first in read order while
// the window has room.
std::optional<Ticket> ContentWorkers::runnableListing() {
    if (const auto wanted = wantedListing())
        return wanted;
    if (waitingListings_.empty() || windowFull())
        return std::nullopt;
    return waitingListings_.begin()->second;
}

// Whether the listings read ahead fill their window; whether it has room again (a
// quarter of it free).
bool ContentWorkers::windowFull() const {
    return readListings_ >= ListingsHeld || heldEntries_ >= EntriesHeld;
}

bool ContentWorkers::windowHasRoom() const {
    return readListings_ <= ListingsResumeAt && heldEntries_ <= EntriesResumeAt;
}

// Whether a worker has a listing to read (runnableListing finds one).
bool ContentWorkers::listingsWanted() const {
    if (waitingListings_.empty())
        return false;
    return !windowFull() || wantedListing().has_value();
}

ContentWorkers::ListingSlot *ContentWorkers::listingOf(Ticket ticket) {
    const auto found = listings_.find(ticket);
    return found == listings_.end() ? nullptr : &found->second;
}

std::optional<Ticket> ContentWorkers::findListing(const std::string &hostDirectory) {
    const std::lock_guard lock(mutex_);
    const auto found = listingByPath_.find(hostDirectory);
    if (found == listingByPath_.end())
        return std::nullopt;
    noteHanded(found->second);
    return found->second;
}

std::vector<std::optional<Ticket>>
ContentWorkers::findListings(const std::vector<std::string> &hostDirectories) {
    std::vector<std::optional<Ticket>> tickets;
    tickets.reserve(hostDirectories.size());
    const std::lock_guard lock(mutex_);
    for (const std::string &hostDirectory : hostDirectories) {
        const auto found = listingByPath_.find(hostDirectory);
        if (found == listingByPath_.end()) {
            tickets.push_back(std::nullopt);
            continue;
        }
        noteHanded(found->second);
        tickets.push_back(found->second);
    }
    return tickets;
}

bool ContentWorkers::isListingRead(Ticket ticket) const {
    const auto handed = handed_.find(ticket);
    return handed == handed_.end() ||
           handed->second->state.load(std::memory_order_acquire) == SlotState::Done;
}

ContentWorkers::TakenListing ContentWorkers::takeListing(Ticket ticket, ListingWait wait) {
    // An answer that is there is taken without the lock; its slot goes later, with others.
    if (const auto handed = handed_.find(ticket); handed != handed_.end()) {
        ListingSlot &slot = *handed->second;
        if (slot.state.load(std::memory_order_acquire) == SlotState::Done) {
            auto answer = std::move(slot.answer);
            auto verdicts = std::move(slot.verdicts);
            auto children = handOverChildren(slot);
            slot.state.store(SlotState::Taken, std::memory_order_release);
            handed_.erase(handed);
            taken_.push_back(ticket);
            // While files wait, the listings read ahead of the planner are counted at
            // once (a worker reads the next before a file when they run short).
            if (taken_.size() >= TakenBatch || published_.load(std::memory_order_relaxed) != 0) {
                const std::lock_guard lock(mutex_);
                forgetTaken();
            }
            return TakenListing{ListingTake::Taken, std::move(answer), std::move(verdicts),
                                std::move(children)};
        }
        // The planner asks again for the listing it already wants first: it is not read
        // yet, and the workers know (only this thread sets plannerWants_).
        if (wait == ListingWait::OnlyIfRead && plannerWants_ == ticket)
            return TakenListing{ListingTake::NotRead, std::nullopt, nullptr, {}};
    }
    std::unique_lock lock(mutex_);
    forgetTaken();
    const auto done = [&] {
        const ListingSlot *slot = listingOf(ticket);
        return slot == nullptr || slot->state == SlotState::Done || slot->state == SlotState::Taken;
    };
    if (!done()) {
        if (wait == ListingWait::OnlyIfRead) {
            // The planner goes no further until it is read: it is read before the others,
            // by a worker woken for it if the awake ones are busy.
            plannerWants_ = ticket;
            noteListingWork();
            const ListingSlot *wanted = listingOf(ticket);
            if (idleWorkers_ > 0 && wanted != nullptr && wanted->state == SlotState::Waiting)
                jobReady_.notify_one();
            return TakenListing{ListingTake::NotRead, std::nullopt, nullptr, {}};
        }
        // The walk waits on it: the next worker free reads it before anything else.
        awaitedListing_ = ticket;
        noteListingWork();
        while (!done()) {
            // No worker reads it yet: the walk reads it itself, as a worker would. Waking
            // a worker, or waiting for one to finish what it reads, took longer than most
            // directories take to read.
            if (const auto awaited = listings_.find(ticket);
                awaited != listings_.end() && awaited->second.state == SlotState::Waiting) {
                const StartedListing started = startListing(awaited);
                lock.unlock();
                ReadListing read = readStarted(started);
                lock.lock();
                finishListing(lock, started, read);
                lock.lock();
                break;
            }
            const std::uint64_t seen = finished_.load();
            lock.unlock();
            const bool moved = watchFor(finished_, seen);
            lock.lock();
            if (!moved)
                break;
        }
        mutex_.wait(verdictReady_, done);
        awaitedListing_.reset();
    }
    const auto found = listings_.find(ticket);
    if (found == listings_.end() || found->second.state == SlotState::Taken) {
        noteListingWork();
        return TakenListing{ListingTake::Dropped, std::nullopt, nullptr, {}};
    }
    auto answer = std::move(found->second.answer);
    auto verdicts = std::move(found->second.verdicts);
    auto children = handOverChildren(found->second);
    found->second.state = SlotState::Taken;
    taken_.push_back(ticket);
    forgetTaken();
    return TakenListing{ListingTake::Taken, std::move(answer), std::move(verdicts),
                        std::move(children)};
}

// The submitting thread: the children a worker asked for when it read the listing, handed
// over with it. Their slots stay while the parent's does (only this thread forgets slots,
// and a child goes with its parent or after it).
std::vector<ContentWorkers::HandedChild> ContentWorkers::handOverChildren(ListingSlot &parent) {
    std::vector<HandedChild> children;
    children.reserve(parent.children.size());
    for (const ChildSlot &child : parent.children) {
        handed_.emplace(child.ticket, child.slot);
        children.push_back(HandedChild{child.slot->hostPath, child.ticket});
    }
    parent.children.clear();
    return children;
}

void ContentWorkers::dropListings() {
    const std::lock_guard lock(mutex_);
    ++listingGeneration_;
    listings_.clear();
    listingByPath_.clear();
    waitingListings_.clear();
    readListings_ = 0;
    heldEntries_ = 0;
    handed_.clear();
    taken_.clear();
    dropsBelow_.clear();
    noteListingWork();
}

void ContentWorkers::dropListingsBelow(const std::string &hostDirectory) {
    std::string prefix = hostDirectory;
    if (!prefix.ends_with('/'))
        prefix.push_back('/');
    // Dropped with the taken slots, a few at a time: the walk is done below it.
    dropsBelow_.push_back(std::move(prefix));
    if (dropsBelow_.size() >= TakenBatch) {
        const std::lock_guard lock(mutex_);
        forgetTaken();
    }
}

namespace {

// The requests for the subdirectories a listing names, with their walk order keys, at
// most `most`: the walk enters them next. Made by the worker that read it, with the lock
// free.
std::vector<ChildRequest> requestsBelow(const platform::ListingRequest &request,
                                        std::string_view order,
                                        const platform::PreparedListing &listing,
                                        std::size_t most) {
    std::vector<ChildRequest> below;
    const std::string_view names(listing.names);
    for (const auto &entry : listing.entries) {
        if (below.size() >= most)
            break;
        if (entry.kind != platform::EntryKind::Directory)
            continue;
        const std::string_view name = names.substr(entry.nameOffset, entry.nameLength);
        if (name.empty() || name.front() == '.')
            continue;
        platform::ListingRequest child;
        child.hostDirectory = request.hostDirectory;
        if (!child.hostDirectory.ends_with('/'))
            child.hostDirectory.push_back('/');
        child.hostDirectory += name;
        child.patterns = request.patterns;
        child.facts = request.facts;
        child.parentMount = listing.mount;
        child.generation = request.generation;
        child.allDirectories = request.allDirectories;
        // The 8.3 name the entry most likely gets (its first choice) stands for it.
        below.push_back(ChildRequest{std::move(child), walkOrderBelow(order, entry.name.view())});
    }
    return below;
}

} // namespace

// Runs the deepest waiting listing job, if any, with the lock released meanwhile.
bool ContentWorkers::runListing(std::unique_lock<BriefLock> &lock) {
    // The one the walk or the planner waits on, else the first in the walk's order.
    const std::optional<Ticket> runnable = runnableListing();
    if (!runnable)
        return false;
    const StartedListing started = startListing(listings_.find(*runnable));
    lock.unlock();
    ReadListing read = readStarted(started);
    lock.lock();
    finishListing(lock, started, read);
    return true;
}

ContentWorkers::StartedListing
ContentWorkers::startListing(std::map<Ticket, ListingSlot>::iterator chosen) {
    ListingSlot &taken = chosen->second;
    waitingListings_.erase({taken.order, chosen->first});
    ++readListings_;
    taken.state = SlotState::Running;
    noteListingWork();
    // No one reads a running listing's request: it is taken, not copied. The order is
    // copied: the slot may go while the lock is free.
    return StartedListing{chosen->first, std::move(taken.request), taken.order, listingGeneration_,
                          listingQuestion_};
}

ContentWorkers::ReadListing ContentWorkers::readStarted(const StartedListing &started) {
    const platform::ListingRequest &request = started.request;
    ReadListing read{platform::readListing(request), nullptr, {}};
    if (read.answer && started.question)
        read.verdicts = DirectoryVerdicts::fromListing(
            *read.answer, request.patterns,
            JudgedDirectory{std::make_shared<const JobDirectory>(request.hostDirectory),
                            started.question, read.answer->mount.device,
                            read.answer->mount.readOnly, request.generation});
    // A walk that goes on below asks for the listings of the subdirectories in turn, as
    // long as the held listings stay within their window.
    std::vector<ChildRequest> below;
    if (read.answer && request.allDirectories)
        below = requestsBelow(request, started.order, *read.answer, ListingsAsked);
    read.prepared = prepareSlots(below);
    return read;
}

void ContentWorkers::finishListing(std::unique_lock<BriefLock> &lock, const StartedListing &started,
                                   ReadListing &read) {
    ListingSlot *slot =
        listingGeneration_ == started.generation ? listingOf(started.ticket) : nullptr;
    if (slot == nullptr) {
        lock.unlock(); // dropped meanwhile
        return;
    }
    addPreparedSlots(read.prepared, *slot);
    slot->entries = read.answer ? read.answer->entries.size() : 0;
    heldEntries_ += slot->entries;
    slot->answer = std::move(read.answer);
    slot->verdicts = std::move(read.verdicts);
    slot->state = SlotState::Done;
    noteListingWork();
    finished_.fetch_add(1, std::memory_order_release);
    const bool awaited = awaitedListing_ == started.ticket;
    const bool wake = listingsWanted() && shouldWake();
    // Woken after the lock is given up: a notify is a system call, and the walk's thread
    // (or the woken worker) would otherwise wait for the lock through it.
    lock.unlock();
    if (awaited)
        verdictReady_.notify_all();
    if (wake)
        jobReady_.notify_one();
}

std::optional<Ticket> ContentWorkers::claimFile() {
    Ticket ticket = claimed_.load(std::memory_order_acquire);
    while (ticket < published_.load(std::memory_order_acquire)) {
        if (claimed_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel))
            return ticket;
    }
    return std::nullopt;
}

// What a worker keeps from one file to the next: the buffer it reads through and the
// path it opens.
struct ContentWorkers::Scratch {
    std::unique_ptr<std::uint8_t[]> buffer = std::make_unique<std::uint8_t[]>(SearchBufferSize);
    std::span<std::uint8_t> bytes{buffer.get(), SearchBufferSize};
    std::string path;
};

void ContentWorkers::runFile(Ticket ticket, Scratch &scratch) {
    Slot &slot = slotFor(ticket);
    std::uint64_t expected = stateOf(ticket, Phase::Waiting);
    if (!slot.state.compare_exchange_strong(expected, stateOf(ticket, Phase::Taking),
                                            std::memory_order_acq_rel))
        return; // released or dropped meanwhile
    // The job is the worker's alone from here, so it is taken, not copied.
    ContentJob job = std::move(slot.job);
    slot.state.store(stateOf(ticket, Phase::Running), std::memory_order_release);
    // More jobs wait than the awake workers take: one more is woken.
    wakeForFiles();
    const std::uint64_t mine = generation_.load();
    const std::optional<ContentVerdict> verdict =
        judgeFile(FileToJudge{*job.directory, job.hostName, job.check, *job.question, job.device,
                              job.readOnlyMount, job.factsGeneration},
                  scratch.path, scratch.bytes, generation_, mine);
    job = ContentJob{};
    if (!verdict || generation_.load() != mine)
        return;
    expected = stateOf(ticket, Phase::Running);
    if (!slot.state.compare_exchange_strong(expected, stateOf(ticket, Phase::Writing),
                                            std::memory_order_acq_rel))
        return;
    slot.verdict = *verdict;
    slot.state.store(stateOf(ticket, Phase::Done));
    finished_.fetch_add(1, std::memory_order_release);
    if (awaited_.load() == ticket) {
        // The walk's thread either has not yet looked under the lock or waits already.
        { const std::lock_guard lock(mutex_); }
        verdictReady_.notify_all();
    }
}

void ContentWorkers::work() {
    ownDescriptors();
    Scratch scratch;
    std::shared_ptr<DirectoryVerdicts> judging; // the verdicts this worker claims from
    while (true) {
        // Files without the lock, unless a listing is wanted first.
        if (!listingWork_.load(std::memory_order_relaxed)) {
            if (const auto ticket = claimFile()) {
                runFile(*ticket, scratch);
                continue;
            }
            if (judgeNext(judging, scratch))
                continue;
        }
        std::unique_lock lock(mutex_);
        if (!retired_.empty()) {
            Retired freed = std::move(retired_);
            retired_ = Retired{};
            lock.unlock();
            for (const auto &snapshot : freed.snapshots)
                platform::settleLetGo(*snapshot);
            freed = Retired{};
            lock.lock();
        }
        const auto filesWait = [&] { return claimed_.load() < published_.load() || judgedWait(); };
        const auto hasWork = [&] { return stopping_ || filesWait() || listingsWanted(); };
        // One worker at a time watches: a job posted then finds one taker, not a crowd
        // racing for it.
        unsigned none = 0;
        if (!hasWork() && spinning_.compare_exchange_strong(none, 1)) {
            const std::uint64_t seen = posted_.load();
            lock.unlock();
            (void)watchFor(posted_, seen);
            lock.lock();
            spinning_.store(0);
        }
        if (!hasWork()) {
            ++idleWorkers_;
            mutex_.wait(jobReady_, hasWork);
            --idleWorkers_;
        }
        if (stopping_)
            return;
        // The files the walk takes next go first, listings are for later directories;
        // unless the walk or the planner waits on a listing, or too few are read ahead.
        if (!filesWait() || listingWork_.load(std::memory_order_relaxed))
            (void)runListing(lock);
    }
}

void ContentWorkers::judgeListedFiles(std::shared_ptr<const ContentQuestion> question) {
    const std::lock_guard lock(mutex_);
    listingQuestion_ = std::move(question);
}

void ContentWorkers::openVerdicts(std::shared_ptr<DirectoryVerdicts> verdicts) {
    const auto files = static_cast<std::int64_t>(verdicts->files().size());
    if (files == 0)
        return;
    // Counted before a worker can claim one of them, so that the count never dips below.
    unclaimedJudged_.fetch_add(files);
    {
        const std::lock_guard lock(judgingMutex_);
        judging_.push_back(std::move(verdicts));
    }
    // The watching worker sees it.
    posted_.fetch_add(1, std::memory_order_release);
    wakeOneIfAllAsleep();
}

void ContentWorkers::closeVerdicts(DirectoryVerdicts &verdicts) {
    if (verdicts.files().empty())
        return; // never opened
    {
        const std::lock_guard lock(judgingMutex_);
        const auto found = std::find_if(judging_.begin(), judging_.end(),
                                        [&](const auto &open) { return open.get() == &verdicts; });
        if (found == judging_.end())
            return; // never opened
        judging_.erase(found);
    }
    forgetClaims(verdicts);
}

// What was not claimed is not read; what workers claimed and the walk did not take no
// longer counts ahead. Exact whatever the workers do meanwhile: a file is claimed once.
void ContentWorkers::forgetClaims(DirectoryVerdicts &verdicts) {
    std::int64_t unclaimed = 0;
    std::int64_t ahead = 0;
    for (JudgedFile &file : verdicts.files()) {
        JudgedState state = JudgedState::Unclaimed;
        if (file.state.compare_exchange_strong(state, JudgedState::Lost, std::memory_order_acq_rel))
            ++unclaimed;
        else if (!file.taken)
            ++ahead;
        file.taken = true;
    }
    unclaimedJudged_.fetch_sub(unclaimed);
    judgedAhead_.fetch_sub(ahead);
    if (ahead > 0 && judgedWait())
        wakeOneIfAllAsleep();
}

bool ContentWorkers::judgedWait() const {
    return unclaimedJudged_.load(std::memory_order_relaxed) > 0 &&
           judgedAhead_.load(std::memory_order_relaxed) < judgedWindow_;
}

// Judges one file of the opened verdicts, the earliest in the walk's order first (this
// worker's current ones while they last); false when there is none to claim.
bool ContentWorkers::judgeNext(std::shared_ptr<DirectoryVerdicts> &current, Scratch &scratch) {
    if (!judgedWait()) {
        current.reset();
        return false;
    }
    std::optional<std::size_t> index;
    if (current)
        index = current->claimNext();
    if (!index) {
        current.reset();
        const std::lock_guard lock(judgingMutex_);
        for (const auto &open : judging_) {
            if ((index = open->claimNext())) {
                current = open;
                break;
            }
        }
    }
    if (!index)
        return false;
    unclaimedJudged_.fetch_sub(1);
    judgedAhead_.fetch_add(1);
    wakeForJudged();
    JudgedFile &file = current->files()[*index];
    const std::uint64_t mine = generation_.load();
    const std::optional<ContentVerdict> verdict =
        judgeFile(current->fileToJudge(*index), scratch.path, scratch.bytes, generation_, mine);
    if (verdict && generation_.load() == mine) {
        file.verdict = *verdict;
        file.state.store(JudgedState::Done);
        finished_.fetch_add(1, std::memory_order_release);
    } else {
        file.state.store(JudgedState::Lost);
    }
    if (awaitedJudged_.load() == &file) {
        { const std::lock_guard lock(mutex_); }
        verdictReady_.notify_all();
    }
    return true;
}

// As wakeForFiles, for the judged files waiting.
void ContentWorkers::wakeForJudged() {
    if (!moreWaitThanAwakeTake(
            std::min(unclaimedJudged_.load(), judgedWindow_ - judgedAhead_.load())))
        return;
    { const std::lock_guard lock(mutex_); }
    jobReady_.notify_one();
}

ContentWorkers::TakenJudgement ContentWorkers::takeJudged(DirectoryVerdicts &verdicts,
                                                          std::size_t index,
                                                          std::chrono::milliseconds patience) {
    JudgedFile &file = verdicts.files()[index];
    JudgedState state = file.state.load(std::memory_order_acquire);
    if (state == JudgedState::Unclaimed &&
        file.state.compare_exchange_strong(state, JudgedState::Lost, std::memory_order_acq_rel)) {
        // Nearer to the walk than any worker got: the walk searches it itself.
        unclaimedJudged_.fetch_sub(1);
        file.taken = true;
        return TakenJudgement{JudgedTake::NotJudged, {}};
    }
    if (state == JudgedState::Claimed) {
        const auto settled = [&] { return file.state.load() != JudgedState::Claimed; };
        if (!waitSettled(awaitedJudged_, static_cast<const void *>(&file),
                         static_cast<const void *>(nullptr), settled, patience))
            return TakenJudgement{JudgedTake::Waiting, {}};
        state = file.state.load(std::memory_order_acquire);
    }
    if (!file.taken) {
        file.taken = true;
        const std::int64_t before = judgedAhead_.fetch_sub(1);
        // The window had been full: the workers may have gone to sleep on it.
        if (before >= judgedWindow_ && judgedWait())
            wakeOneIfAllAsleep();
    }
    if (state != JudgedState::Done)
        return TakenJudgement{JudgedTake::NotJudged, {}};
    return TakenJudgement{JudgedTake::Verdict, file.verdict};
}

} // namespace search
