// The worker threads of the read-ahead: they read directories and search file contents.
// Every job is plain data. A content job is a file's host path and the prepared search
// strings with the two-string rule; its verdict says which strings the file holds,
// judged by the same block matcher and the same reading as searchFile (one file read as
// consecutive 2,048-byte blocks, through a buffer of 32 of them), so a file is judged
// alike whoever reads it. A listing job is a platform ListingRequest; its answer is the
// PreparedListing, which the submitting thread installs. Nothing here touches the
// screen, the keyboard, the page store or the platform's tables.
//
// Content jobs go before listing jobs (they are the files the walk takes next), in the
// order they were submitted; listings the deepest directory's first. Each job
// is named by its ticket. The thread that submits
// is the only one that waits for, releases or drops tickets. Files are handed over in
// batches: submitted ones wait on the submitting thread until post() (or a wait for one
// of them) gives them to the workers under one lock, a verdict that is there is taken
// without the lock, and released tickets are forgotten at the next post. A worker with
// nothing to do watches for work for a moment, then blocks (no CPU); dropping every job
// also makes the workers abandon the files they are reading.
#pragma once

#include "platform/ReadAhead.hpp"
#include "search/PatternMatcher.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace search {

// When string #2 is searched: never, when #1 was found (both required), or when #1
// was not found (either is enough).
enum class SecondString { None, WhenFirstFound, WhenFirstMissing };

struct ContentQuestion {
    PreparedPattern first;
    PreparedPattern second;
    SecondString rule = SecondString::None;
};

enum class EntryCheck { OpenAtOnce, StatFirst };

struct ContentJob {
    std::string hostPath;
    // A name the directory does not report as a regular file is looked at before it is
    // opened, so that nothing but a regular file is ever opened.
    EntryCheck check = EntryCheck::OpenAtOnce;
    std::shared_ptr<const ContentQuestion> question;
};

enum class Found { No, Yes };

struct ContentVerdict {
    Found first = Found::No;
    bool secondSearched = false;
    Found second = Found::No;
};

using Ticket = std::uint64_t;

// The workers' lock: it is held for a few steps at a time, by the walk's thread and by
// every worker, so a thread that finds it held watches it for a moment before it sleeps
// (a sleep and a wake-up cost far more than the wait).
class BriefLock {
public:
    void lock();
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

class ContentWorkers {
public:
    explicit ContentWorkers(unsigned threads);
    ~ContentWorkers();
    ContentWorkers(const ContentWorkers &) = delete;
    ContentWorkers &operator=(const ContentWorkers &) = delete;

    // Queues the job; the workers get it at the next post() or wait.
    Ticket submit(ContentJob job);
    // Hands the queued jobs to the workers.
    void post();
    // The ticket's verdict once it is there, waiting at most `patience` for it.
    std::optional<ContentVerdict> waitFor(Ticket ticket, std::chrono::milliseconds patience);
    // Forgets every ticket up to and including `ticket` (their verdicts are not wanted).
    void release(Ticket ticket);
    // Forgets every ticket; files being read are abandoned.
    void dropAll();

    // `depth`: the directory's level in the walk; deeper listings are read first. A
    // listing read for a walk that goes on below (allDirectories) asks for the listings of
    // its own subdirectories in turn, while the listings held stay within a window.
    Ticket submitListing(platform::ListingRequest request, std::size_t depth);
    // The held listing of a directory, by its host path.
    std::optional<Ticket> findListing(const std::string &hostDirectory);
    // Whether the listing's answer is there (it is not taken).
    bool listingReady(Ticket ticket);
    // Waits for the listing's answer and takes it; nullopt when the ticket was dropped.
    std::optional<platform::Result<platform::PreparedListing>> takeListing(Ticket ticket);
    // Forgets every listing ticket.
    void dropListings();
    // Forgets the listings of every directory below this one (the walk is done with it).
    void dropListingsBelow(const std::string &hostDirectory);

private:
    enum class SlotState { Waiting, Running, Done };
    // The verdict is written under the lock before the state says Done; the submitting
    // thread, the only one that adds or removes slots, reads a Done one without it.
    struct Slot {
        explicit Slot(ContentJob taken) : job(std::move(taken)) {}
        ContentJob job;
        std::atomic<SlotState> state{SlotState::Waiting};
        ContentVerdict verdict;
    };

    struct ListingSlot {
        platform::ListingRequest request;
        std::string hostPath;
        std::size_t depth = 0;
        SlotState state = SlotState::Waiting;
        std::optional<platform::Result<platform::PreparedListing>> answer;
    };

    void work();
    bool runListing(std::unique_lock<BriefLock> &lock);
    Ticket addListing(platform::ListingRequest request, std::size_t depth);
    Slot *slotOf(Ticket ticket);
    void forgetReleased();
    void forgetPath(const std::string &hostPath, Ticket ticket);
    ListingSlot *listingOf(Ticket ticket);
    std::optional<Ticket> wantedListing();
    bool shouldWake() const;

    BriefLock mutex_;
    std::condition_variable_any jobReady_;
    std::condition_variable_any verdictReady_;
    std::deque<Slot> slots_; // slots_[i] holds ticket firstTicket_ + i
    Ticket firstTicket_ = 0;
    std::size_t nextWaiting_ = 0; // index of the first slot no worker took yet
    std::map<Ticket, ListingSlot> listings_;
    std::unordered_map<std::string, Ticket> listingByPath_; // the listings_ by host path
    Ticket nextListingTicket_ = 0;
    std::size_t waitingListings_ = 0;
    std::uint64_t listingGeneration_ = 0;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<std::uint64_t> posted_{0};   // jobs submitted, ever
    std::atomic<std::uint64_t> finished_{0}; // jobs done, ever
    std::atomic<unsigned> spinning_{0};      // workers watching for a job before they sleep
    bool stopping_ = false;
    std::atomic<unsigned> idleWorkers_{0}; // changed under the lock
    // The submitting thread's own: jobs not posted yet (their tickets follow the posted
    // ones), and the tickets released up to here (they go at the next post).
    std::vector<ContentJob> queued_;
    std::optional<Ticket> releasedUpTo_;
    std::optional<Ticket> awaited_; // the ticket the submitting thread waits for
    std::optional<Ticket> awaitedListing_;
    std::optional<Ticket> plannerWants_; // the listing the planner's next step needs
    std::vector<std::thread> threads_;
};

} // namespace search
