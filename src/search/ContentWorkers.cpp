// The worker threads of the content search; see ContentWorkers.hpp.
#include "search/ContentWorkers.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace search {

namespace {

constexpr std::size_t ReadBlocks = 32;
constexpr std::size_t WakeBatch = 8;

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
    // Fewer bytes than asked for make the last block, as in searchFile.
    bool lastRead = false;
    const StreamOutcome outcome = searchStream(pattern, buffer, [&](std::span<std::uint8_t> into) {
        if (generation.load(std::memory_order_relaxed) != mine)
            return ReadAnswer{0, true};
        if (lastRead)
            return ReadAnswer{0, false};
        const std::size_t count = readSome(fd, into);
        lastRead = count < into.size();
        return ReadAnswer{count, false};
    });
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
    Ticket ticket = 0;
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        ticket = firstTicket_ + slots_.size();
        slots_.push_back(Slot{std::move(job), SlotState::Waiting, {}});
        // A busy worker takes the next job itself; an idle one is woken once a few jobs
        // wait, so that it does not sleep again after each one.
        wake = idleWorkers_ > 0 && slots_.size() - nextWaiting_ >= WakeBatch;
    }
    if (wake)
        jobReady_.notify_one();
    return ticket;
}

ContentWorkers::Slot *ContentWorkers::slotOf(Ticket ticket) {
    if (ticket < firstTicket_ || ticket - firstTicket_ >= slots_.size())
        return nullptr;
    return &slots_[static_cast<std::size_t>(ticket - firstTicket_)];
}

std::optional<ContentVerdict> ContentWorkers::waitFor(Ticket ticket,
                                                      std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (const Slot *slot = slotOf(ticket); slot != nullptr && slot->state == SlotState::Done)
        return slot->verdict;
    if (idleWorkers_ > 0)
        jobReady_.notify_one();
    awaited_ = ticket;
    const bool done = verdictReady_.wait_for(lock, patience, [&] {
        const Slot *slot = slotOf(ticket);
        return slot == nullptr || slot->state == SlotState::Done;
    });
    awaited_.reset();
    const Slot *slot = slotOf(ticket);
    if (!done || slot == nullptr)
        return std::nullopt;
    return slot->verdict;
}

void ContentWorkers::release(Ticket ticket) {
    const std::lock_guard lock(mutex_);
    while (!slots_.empty() && firstTicket_ <= ticket) {
        slots_.pop_front();
        ++firstTicket_;
        if (nextWaiting_ > 0)
            --nextWaiting_;
    }
}

void ContentWorkers::dropAll() {
    const std::lock_guard lock(mutex_);
    generation_.fetch_add(1);
    firstTicket_ += slots_.size();
    slots_.clear();
    nextWaiting_ = 0;
}

void ContentWorkers::work() {
    auto buffer = std::make_unique<std::uint8_t[]>(ReadBlocks * ScanBlockSize);
    const std::span<std::uint8_t> bytes(buffer.get(), ReadBlocks * ScanBlockSize);
    std::unique_lock lock(mutex_);
    while (true) {
        if (!stopping_ && nextWaiting_ >= slots_.size()) {
            ++idleWorkers_;
            jobReady_.wait(lock, [&] { return stopping_ || nextWaiting_ < slots_.size(); });
            --idleWorkers_;
        }
        if (stopping_)
            return;
        const Ticket ticket = firstTicket_ + nextWaiting_;
        Slot &taken = slots_[nextWaiting_++];
        taken.state = SlotState::Running;
        const ContentJob job = taken.job;
        const std::uint64_t mine = generation_.load();
        lock.unlock();
        const std::optional<ContentVerdict> verdict = judgeFile(job, bytes, generation_, mine);
        lock.lock();
        // A job dropped or released meanwhile has no slot any more (or another's).
        if (generation_.load() != mine || !verdict)
            continue;
        Slot *slot = slotOf(ticket);
        if (slot == nullptr)
            continue;
        slot->verdict = *verdict;
        slot->state = SlotState::Done;
        if (awaited_ == ticket)
            verdictReady_.notify_one();
    }
}

} // namespace search
