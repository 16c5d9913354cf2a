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
// is the only one that waits for, releases or drops tickets. A worker with nothing to
// do blocks (no CPU); dropping every job also makes the workers abandon the files they
// are reading.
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

class ContentWorkers {
public:
    explicit ContentWorkers(unsigned threads);
    ~ContentWorkers();
    ContentWorkers(const ContentWorkers &) = delete;
    ContentWorkers &operator=(const ContentWorkers &) = delete;

    Ticket submit(ContentJob job);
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
    struct Slot {
        ContentJob job;
        SlotState state = SlotState::Waiting;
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
    bool runListing(std::unique_lock<std::mutex> &lock);
    Ticket addListing(platform::ListingRequest request, std::size_t depth);
    void askBelow(const platform::ListingRequest &request, const platform::PreparedListing &listing,
                  std::size_t depth);
    Slot *slotOf(Ticket ticket);
    ListingSlot *listingOf(Ticket ticket);
    bool shouldWake() const;

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable verdictReady_;
    std::deque<Slot> slots_; // slots_[i] holds ticket firstTicket_ + i
    Ticket firstTicket_ = 0;
    std::size_t nextWaiting_ = 0; // index of the first slot no worker took yet
    std::map<Ticket, ListingSlot> listings_;
    Ticket nextListingTicket_ = 0;
    std::size_t waitingListings_ = 0;
    std::uint64_t listingGeneration_ = 0;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<std::uint64_t> posted_{0};   // jobs submitted, ever
    std::atomic<std::uint64_t> finished_{0}; // jobs done, ever
    std::atomic<unsigned> spinning_{0};      // workers watching for a job before they sleep
    bool stopping_ = false;
    unsigned idleWorkers_ = 0;
    std::optional<Ticket> awaited_; // the ticket the submitting thread waits for
    std::optional<Ticket> awaitedListing_;
    std::vector<std::thread> threads_;
};

} // namespace search
