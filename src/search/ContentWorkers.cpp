// The worker threads of the content search; see ContentWorkers.hpp.
#include "search/ContentWorkers.hpp"

#include "search/ContentSearch.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace search {

namespace {

constexpr std::size_t WakeBatch = 4;
// The most listings held at once, read or to be read: the window of directories ahead.
constexpr std::size_t ListingsHeld = 128;
// Waking a thread that sleeps costs more than the jobs it is woken for, so a thread
// that runs out of work first watches for more for a moment; only then it sleeps.
constexpr auto SpinTime = std::chrono::microseconds(500);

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

// Watches a slot's state until it says Done, for as long as the workers keep finishing
// jobs (each SpinTime sees `finished` move) and at most `patience`; whether it did.
template <typename State>
bool watchForDone(const std::atomic<State> &state, State done,
                  const std::atomic<std::uint64_t> &finished, std::chrono::milliseconds patience) {
    const auto start = std::chrono::steady_clock::now();
    const auto last = start + patience;
    auto until = start + SpinTime;
    std::uint64_t seen = finished.load(std::memory_order_acquire);
    while (true) {
        for (int i = 0; i < 64; ++i) {
            if (state.load(std::memory_order_acquire) == done)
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
int openRegularFile(const ContentJob &job) {
    if (job.check == EntryCheck::StatFirst) {
        struct stat info {};
        if (stat(job.hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return -1;
    }
    const int fd = open(job.hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
FileOutcome searchHostFile(const ContentJob &job, const PreparedPattern &pattern,
                           std::span<std::uint8_t> buffer,
                           const std::atomic<std::uint64_t> &generation, std::uint64_t mine) {
    if (!pattern.canMatch)
        return FileOutcome::NoHit;
    const OpenFile file(openRegularFile(job));
    if (file.fd() < 0)
        return FileOutcome::NoHit;
    return searchOpenFile(file.fd(), pattern, buffer, generation, mine);
}

std::optional<ContentVerdict> judgeFile(const ContentJob &job, std::span<std::uint8_t> buffer,
                                        const std::atomic<std::uint64_t> &generation,
                                        std::uint64_t mine) {
    const ContentQuestion &question = *job.question;
    ContentVerdict verdict;
    const FileOutcome first = searchHostFile(job, question.first, buffer, generation, mine);
    if (first == FileOutcome::Abandoned)
        return std::nullopt;
    verdict.first = first == FileOutcome::Hit ? Found::Yes : Found::No;
    const bool searchSecond =
        (question.rule == SecondString::WhenFirstFound && verdict.first == Found::Yes) ||
        (question.rule == SecondString::WhenFirstMissing && verdict.first == Found::No);
    if (!searchSecond)
        return verdict;
    const FileOutcome second = searchHostFile(job, question.second, buffer, generation, mine);
    if (second == FileOutcome::Abandoned)
        return std::nullopt;
    verdict.secondSearched = true;
    verdict.second = second == FileOutcome::Hit ? Found::Yes : Found::No;
    return verdict;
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

ContentWorkers::ContentWorkers(unsigned threads) {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

ContentWorkers::~ContentWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        generation_.fetch_add(1);
    }
    jobReady_.notify_all();
    for (auto &thread : threads_)
        thread.join();
}

Ticket ContentWorkers::submit(ContentJob job) {
    const Ticket ticket = firstTicket_ + slots_.size() + queued_.size();
    queued_.push_back(std::move(job));
    return ticket;
}

// Under the lock: the released slots go (a worker still reading one finds no slot).
void ContentWorkers::forgetReleased() {
    if (!releasedUpTo_)
        return;
    while (!slots_.empty() && firstTicket_ <= *releasedUpTo_) {
        slots_.pop_front();
        ++firstTicket_;
        if (nextWaiting_ > 0)
            --nextWaiting_;
    }
    if (slots_.empty() && firstTicket_ <= *releasedUpTo_) {
        // Released before they were posted.
        const auto count = static_cast<std::size_t>(
            std::min<Ticket>(*releasedUpTo_ - firstTicket_ + 1, queued_.size()));
        queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(count));
        firstTicket_ += count;
    }
    releasedUpTo_.reset();
}

void ContentWorkers::post() {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        forgetReleased();
        if (queued_.empty())
            return;
        for (ContentJob &job : queued_)
            slots_.emplace_back(std::move(job));
        posted_.fetch_add(queued_.size(), std::memory_order_release);
        queued_.clear();
        // A busy or watching worker takes the next job itself; a sleeping one is woken
        // once a few jobs wait, so that it does not sleep again after each one (and a
        // woken one wakes the next while more wait).
        wake = shouldWake();
    }
    if (wake)
        jobReady_.notify_one();
}

ContentWorkers::Slot *ContentWorkers::slotOf(Ticket ticket) {
    if (ticket < firstTicket_ || ticket - firstTicket_ >= slots_.size())
        return nullptr;
    return &slots_[static_cast<std::size_t>(ticket - firstTicket_)];
}

std::optional<ContentVerdict> ContentWorkers::waitFor(Ticket ticket,
                                                      std::chrono::milliseconds patience) {
    if (ticket >= firstTicket_ + slots_.size())
        post();
    // Only this thread adds or removes slots, so the slot stays while it looks.
    Slot *const slot = slotOf(ticket);
    if (slot == nullptr)
        return std::nullopt;
    if (slot->state.load(std::memory_order_acquire) != SlotState::Done) {
        // Only when every worker sleeps: an awake one comes to this job by itself.
        if (idleWorkers_.load() == threads_.size()) {
            const std::lock_guard lock(mutex_);
            jobReady_.notify_one();
        }
        if (!watchForDone(slot->state, SlotState::Done, finished_, patience)) {
            std::unique_lock lock(mutex_);
            const auto done = [&] { return slot->state.load() == SlotState::Done; };
            awaited_ = ticket;
            const bool ready = verdictReady_.wait_for(lock, patience, done);
            awaited_.reset();
            if (!ready)
                return std::nullopt;
        }
    }
    return slot->verdict;
}

void ContentWorkers::release(Ticket ticket) {
    if (!releasedUpTo_ || *releasedUpTo_ < ticket)
        releasedUpTo_ = ticket;
}

void ContentWorkers::dropAll() {
    const std::lock_guard lock(mutex_);
    generation_.fetch_add(1);
    firstTicket_ += slots_.size() + queued_.size();
    slots_.clear();
    queued_.clear();
    releasedUpTo_.reset();
    nextWaiting_ = 0;
}

Ticket ContentWorkers::addListing(platform::ListingRequest request, std::size_t depth) {
    const Ticket ticket = nextListingTicket_++;
    std::string hostPath = request.hostDirectory;
    listingByPath_.try_emplace(hostPath, ticket); // the first asked is the one found
    listings_.emplace(ticket, ListingSlot{std::move(request), std::move(hostPath), depth,
                                          SlotState::Waiting, std::nullopt});
    ++waitingListings_;
    posted_.fetch_add(1, std::memory_order_release);
    return ticket;
}

Ticket ContentWorkers::submitListing(platform::ListingRequest request, std::size_t depth) {
    Ticket ticket = 0;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        ticket = addListing(std::move(request), depth);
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
    const std::size_t awake = threads_.size() - idleWorkers_;
    if (awake == 0)
        return true;
    return waitingListings_ > awake || slots_.size() - nextWaiting_ > awake * WakeBatch;
}

// The path names the listing no more (unless a later one was asked for under it).
void ContentWorkers::forgetPath(const std::string &hostPath, Ticket ticket) {
    const auto found = listingByPath_.find(hostPath);
    if (found != listingByPath_.end() && found->second == ticket)
        listingByPath_.erase(found);
}

// The listing the walk or the planner waits on, when no worker reads it yet.
std::optional<Ticket> ContentWorkers::wantedListing() {
    for (const std::optional<Ticket> &wanted : {awaitedListing_, plannerWants_}) {
        if (!wanted)
            continue;
        const ListingSlot *slot = listingOf(*wanted);
        if (slot != nullptr && slot->state == SlotState::Waiting)
            return wanted;
    }
    return std::nullopt;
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
    return found->second;
}

bool ContentWorkers::listingReady(Ticket ticket) {
    const std::lock_guard lock(mutex_);
    const ListingSlot *slot = listingOf(ticket);
    const bool ready = slot == nullptr || slot->state == SlotState::Done;
    // The planner goes no further until it is read: it is read before the others.
    if (!ready)
        plannerWants_ = ticket;
    return ready;
}

std::optional<platform::Result<platform::PreparedListing>>
ContentWorkers::takeListing(Ticket ticket) {
    std::unique_lock lock(mutex_);
    const auto done = [&] {
        const ListingSlot *slot = listingOf(ticket);
        return slot == nullptr || slot->state == SlotState::Done;
    };
    // The walk waits on it: the next worker free reads it before anything else.
    awaitedListing_ = ticket;
    while (!done()) {
        // Only when every worker sleeps: an awake one comes to this job by itself.
        if (idleWorkers_ == threads_.size())
            jobReady_.notify_one();
        const std::uint64_t seen = finished_.load();
        lock.unlock();
        const bool moved = watchFor(finished_, seen);
        lock.lock();
        if (!moved)
            break;
    }
    verdictReady_.wait(lock, done);
    awaitedListing_.reset();
    const auto found = listings_.find(ticket);
    if (found == listings_.end())
        return std::nullopt;
    auto answer = std::move(found->second.answer);
    forgetPath(found->second.hostPath, ticket);
    listings_.erase(found);
    return answer;
}

void ContentWorkers::dropListings() {
    const std::lock_guard lock(mutex_);
    ++listingGeneration_;
    listings_.clear();
    listingByPath_.clear();
    waitingListings_ = 0;
}

void ContentWorkers::dropListingsBelow(const std::string &hostDirectory) {
    const std::lock_guard lock(mutex_);
    for (auto it = listings_.begin(); it != listings_.end();) {
        const std::string &path = it->second.hostPath;
        const bool below = path.size() > hostDirectory.size() && path.starts_with(hostDirectory) &&
                           (hostDirectory.ends_with('/') || path[hostDirectory.size()] == '/');
        if (!below) {
            ++it;
            continue;
        }
        if (it->second.state == SlotState::Waiting)
            --waitingListings_;
        forgetPath(path, it->first);
        it = listings_.erase(it);
    }
}

namespace {

// The requests for the subdirectories a listing names, in its order, at most `most`:
// the walk enters them next. Made by the worker that read it, with the lock free.
std::vector<platform::ListingRequest> requestsBelow(const platform::ListingRequest &request,
                                                    const platform::PreparedListing &listing,
                                                    std::size_t most) {
    std::vector<platform::ListingRequest> below;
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
        below.push_back(std::move(child));
    }
    return below;
}

} // namespace

// Runs the deepest waiting listing job, if any, with the lock released meanwhile.
bool ContentWorkers::runListing(std::unique_lock<BriefLock> &lock) {
    if (waitingListings_ == 0)
        return false;
    // The one the walk or the planner waits on, else the deepest directory first: the
    // walk enters it before its parent's later ones.
    const std::optional<Ticket> wanted = wantedListing();
    auto chosen = wanted ? listings_.find(*wanted) : listings_.end();
    if (chosen == listings_.end()) {
        for (auto it = listings_.begin(); it != listings_.end(); ++it) {
            if (it->second.state != SlotState::Waiting)
                continue;
            if (chosen == listings_.end() || it->second.depth > chosen->second.depth)
                chosen = it;
        }
    }
    const Ticket ticket = chosen->first;
    ListingSlot &taken = chosen->second;
    --waitingListings_;
    taken.state = SlotState::Running;
    // No one reads a running listing's request: it is taken, not copied.
    const platform::ListingRequest request = std::move(taken.request);
    const std::size_t depth = taken.depth;
    const std::uint64_t mine = listingGeneration_;
    lock.unlock();
    auto answer = platform::readListing(request);
    // A walk that goes on below asks for the listings of the subdirectories in turn, as
    // long as the held listings stay within their window.
    std::vector<platform::ListingRequest> below;
    if (answer && request.allDirectories)
        below = requestsBelow(request, *answer, ListingsHeld);
    lock.lock();
    if (listingGeneration_ != mine)
        return true;
    ListingSlot *slot = listingOf(ticket);
    if (slot == nullptr)
        return true;
    for (platform::ListingRequest &child : below) {
        if (listings_.size() >= ListingsHeld)
            break;
        (void)addListing(std::move(child), depth + 1);
    }
    slot->answer = std::move(answer);
    slot->state = SlotState::Done;
    finished_.fetch_add(1, std::memory_order_release);
    if (awaitedListing_ == ticket)
        verdictReady_.notify_all();
    if (waitingListings_ > 0 && shouldWake())
        jobReady_.notify_one();
    return true;
}

void ContentWorkers::work() {
    auto buffer = std::make_unique<std::uint8_t[]>(SearchBufferSize);
    const std::span<std::uint8_t> bytes(buffer.get(), SearchBufferSize);
    std::unique_lock lock(mutex_);
    const auto hasWork = [&] {
        return stopping_ || nextWaiting_ < slots_.size() || waitingListings_ > 0;
    };
    while (true) {
        // One worker at a time watches: a job posted then finds one taker, not a crowd
        // racing for the lock.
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
            jobReady_.wait(lock, hasWork);
            --idleWorkers_;
        }
        if (stopping_)
            return;
        // The files the walk takes next go first, listings are for later directories;
        // unless the walk or the planner waits on a listing.
        if (nextWaiting_ >= slots_.size() || wantedListing()) {
            (void)runListing(lock);
            continue;
        }
        const Ticket ticket = firstTicket_ + nextWaiting_;
        Slot &taken = slots_[nextWaiting_++];
        taken.state.store(SlotState::Running);
        // The job is the worker's alone from here (no one reads a running slot's job), so
        // it is taken, not copied, and let go with the lock released.
        ContentJob job = std::move(taken.job);
        // More jobs wait than the awake workers take: one more is woken, once the lock is
        // free for it.
        const bool wakeOne = shouldWake();
        const std::uint64_t mine = generation_.load();
        lock.unlock();
        if (wakeOne)
            jobReady_.notify_one();
        const std::optional<ContentVerdict> verdict = judgeFile(job, bytes, generation_, mine);
        job = ContentJob{};
        lock.lock();
        // A job dropped or released meanwhile has no slot any more (or another's).
        if (generation_.load() != mine || !verdict)
            continue;
        Slot *slot = slotOf(ticket);
        if (slot == nullptr)
            continue;
        slot->verdict = *verdict;
        slot->state.store(SlotState::Done, std::memory_order_release);
        finished_.fetch_add(1, std::memory_order_release);
        if (awaited_ == ticket)
            verdictReady_.notify_all();
    }
}

} // namespace search
