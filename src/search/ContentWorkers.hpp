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
// order they were submitted, unless the walk or the planner waits on a listing or too few
// are read ahead; listings in the walk's order (one the walk waits for that no worker has
// started, the walk's thread reads itself). Each job is named by its ticket. The
// thread that submits is the only one that waits for, releases or drops tickets. Files
// are handed over in batches: submitted ones wait on the submitting thread until post()
// (or a wait for one of them) puts them into a ring of slots, which the workers take
// from and answer into without the lock (each slot's state word holds its ticket, so a
// step on a slot that went to another ticket fails); the lock guards the listings and
// the sleeping. With a content search a listing read also names the files the walk will
// ask about in that directory (DirectoryVerdicts); once the planner installs it, the
// workers judge them, the directory nearest the walk first, within a window of files
// judged and not taken. A worker with nothing to do watches for work for a moment, then
// blocks (no CPU); dropping every job also makes the workers abandon the files they are
// reading.
#pragma once

#include "platform/HostFacts.hpp"
#include "platform/ReadAhead.hpp"
#include "search/PatternMatcher.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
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
    // The excluded extensions as the walk tests them (upper case; empty: none): a listed
    // file they exclude is never asked about, so it is not judged ahead either.
    std::string excludedExtensions;
};

enum class EntryCheck { OpenAtOnce, StatFirst };

// The directory the files of some jobs are in, by its host path (the files of one
// directory share it). A worker opens each file by its full host path, as the walk does:
// a worker's descriptors are its own (see work()), so none is shared with another.
class JobDirectory {
public:
    explicit JobDirectory(std::string hostPath) : hostPath_(std::move(hostPath)) {}
    JobDirectory(const JobDirectory &) = delete;
    JobDirectory &operator=(const JobDirectory &) = delete;

    const std::string &hostPath() const { return hostPath_; }

private:
    std::string hostPath_;
};

struct ContentJob {
    // The file: its directory's host path (the files of one directory share it) and its
    // host name there.
    std::shared_ptr<const JobDirectory> directory;
    std::string hostName;
    // A name the directory does not report as a regular file is looked at before it is
    // opened, so that nothing but a regular file is ever opened.
    EntryCheck check = EntryCheck::OpenAtOnce;
    std::shared_ptr<const ContentQuestion> question;
    // For the facts of a file the strings select, made as the walk would make them: the
    // directory's filesystem, and the facts generation when the job was made.
    dev_t device = 0;
    bool readOnlyMount = false;
    std::uint64_t factsGeneration = 0;
};

// A file as a worker judges it: views into a job, or into a directory's verdicts, that
// outlive the judging (the files of a directory share its question and its host path
// without each taking a reference of its own).
struct FileToJudge {
    const JobDirectory &directory;
    const std::string &hostName;
    EntryCheck check;
    const ContentQuestion &question;
    dev_t device;
    bool readOnlyMount;
    std::uint64_t factsGeneration;
};

enum class Found { No, Yes };

struct ContentVerdict {
    Found first = Found::No;
    bool secondSearched = false;
    Found second = Found::No;
    // The facts of a file the strings may select, when it is a regular file (the walk
    // would stat it for its line), taken at factsTakenAt.
    std::optional<platform::HostFacts> facts;
    std::int64_t factsTakenAt = 0;
    std::uint64_t factsGeneration = 0;
};

using Ticket = std::uint64_t;

class DirectoryVerdicts;

// The workers' lock: it is held for a few steps at a time, by the walk's thread and by
// every worker, so a thread that finds it held watches it for a moment before it sleeps
// (a sleep and a wake-up cost far more than the wait).
class BriefLock {
public:
    void lock();
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

    // Waits on `ready` until `done` holds, the lock held by the caller (as a unique_lock
    // of it) and given up meanwhile, as condition_variable::wait does; waitFor gives up
    // after `patience`, answering whether `done` holds. A plain condition variable: one
    // that takes any lock keeps a mutex of its own, which every notify and every waiter
    // took, and the workers queued on it.
    template <typename Done> void wait(std::condition_variable &ready, Done done) {
        std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
        ready.wait(held, done);
        (void)held.release();
    }
    template <typename Done>
    bool waitFor(std::condition_variable &ready, std::chrono::milliseconds patience, Done done) {
        std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
        const bool settled = ready.wait_for(held, patience, done);
        (void)held.release();
        return settled;
    }

private:
    std::mutex mutex_;
};

// A key that sorts directories in the walk's order: the components of the DOS path, each
// compared byte by byte, a directory before everything below it and that before its
// later siblings ("C:\SRC\LIB" -> "C:", "SRC", "LIB" joined by NUL).
std::string walkOrderOf(std::string_view dosPath);
// The key of a directory's subdirectory by its (likely) 8.3 name.
std::string walkOrderBelow(std::string_view order, std::string_view name);

// A listing request for a subdirectory of a listing read, with its walk order key.
struct ChildRequest {
    platform::ListingRequest request;
    std::string order;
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

    // Listings are read in the walk's order, as `order` (walkOrderOf the directory's DOS
    // path) tells it. A listing read for a walk that goes on below (allDirectories) asks
    // for the listings of its own subdirectories in turn (ordered by the 8.3 names they
    // are likely to get), while the listings held stay within a window.
    Ticket submitListing(platform::ListingRequest request, std::string order);
    // The held listing of a directory, by its host path.
    std::optional<Ticket> findListing(const std::string &hostDirectory);
    // The same for several directories, in one look.
    std::vector<std::optional<Ticket>>
    findListings(const std::vector<std::string> &hostDirectories);
    // Takes the listing's answer, waiting for it (UntilRead) or only when it is read
    // (OnlyIfRead: else NotRead, and the listing is read before anything else).
    enum class ListingWait { UntilRead, OnlyIfRead };
    enum class ListingTake { Taken, NotRead, Dropped };
    // A subdirectory's listing asked for by the worker that read its parent: its host
    // path (a view valid until the next call on the workers) and its ticket, which the
    // submitting thread holds from then on as if it had found it (findListings).
    struct HandedChild {
        std::string_view hostPath;
        Ticket ticket = 0;
    };
    struct TakenListing {
        ListingTake outcome;
        std::optional<platform::Result<platform::PreparedListing>> answer; // when Taken
        // With a content search, the candidates of a listing read (judgeListedFiles).
        std::shared_ptr<DirectoryVerdicts> verdicts;
        std::vector<HandedChild> children; // in the listing's (host name) order
    };
    TakenListing takeListing(Ticket ticket, ListingWait wait);
    // Whether the listing is read, its answer there to take, at a glance without the lock;
    // true for a ticket this thread was not handed (takeListing then decides).
    bool isListingRead(Ticket ticket) const;
    // Forgets every listing ticket.
    void dropListings();
    // Forgets the listings of every directory below this one (the walk is done with it).
    void dropListingsBelow(const std::string &hostDirectory);

    // A content search: every listing read from now on comes with its candidates
    // (DirectoryVerdicts), which the workers judge once they are opened; null for a walk
    // by names only.
    void judgeListedFiles(std::shared_ptr<const ContentQuestion> question);
    // The walk's thread: the workers may judge the files now (the planner installed the
    // listing), or the walk is done with them (what was not claimed is not read). The
    // files judged and not taken stay within a window, as the files of the ring do.
    void openVerdicts(std::shared_ptr<DirectoryVerdicts> verdicts);
    void closeVerdicts(DirectoryVerdicts &verdicts);
    // A file's verdict, waiting at most `patience` for a worker reading it (Waiting when
    // it is not there yet); NotJudged when no worker had claimed it (it is claimed for the
    // walk, which searches it itself) or its worker gave it up.
    enum class JudgedTake { Verdict, NotJudged, Waiting };
    struct TakenJudgement {
        JudgedTake outcome = JudgedTake::NotJudged;
        ContentVerdict verdict;
    };
    TakenJudgement takeJudged(DirectoryVerdicts &verdicts, std::size_t index,
                              std::chrono::milliseconds patience);

private:
    // Taken: its answer went to the submitting thread, which forgets the slot later, a
    // few at a time.
    enum class SlotState { Waiting, Running, Done, Taken };

    // A content job's place in the ring, named by its state word: the ticket and the
    // phase together, so that a step a worker or the submitting thread takes on a slot
    // (one compare-and-swap) fails when the slot has meanwhile gone to a later ticket.
    enum class Phase : std::uint64_t {
        Waiting = 1, // posted, no worker took it yet
        Taking,      // a worker moves the job out
        Running,     // a worker reads the file
        Writing,     // a worker writes the verdict
        Done,        // the verdict is there
        Abandoned,   // released or dropped before a verdict
    };
    static constexpr std::uint64_t stateOf(Ticket ticket, Phase phase) {
        return ticket << 3 | static_cast<std::uint64_t>(phase);
    }
    struct Slot {
        std::atomic<std::uint64_t> state{0};
        ContentJob job;
        ContentVerdict verdict;
    };
    // Larger than the most files the planner keeps ahead and a batch more.
    static constexpr std::size_t RingSize = 1024;

    // A subdirectory's slot, as the worker that asked for it noted it in its parent's.
    struct ListingSlot;
    struct ChildSlot {
        Ticket ticket = 0;
        ListingSlot *slot = nullptr;
    };

    // The state changes under the lock; the submitting thread also reads it without, to
    // take an answer that is there (written before the state says Done, and not touched
    // by a worker after).
    struct ListingSlot {
        platform::ListingRequest request;
        std::string hostPath;
        std::string order; // walkOrderOf its DOS path
        std::atomic<SlotState> state{SlotState::Waiting};
        std::optional<platform::Result<platform::PreparedListing>> answer;
        std::shared_ptr<DirectoryVerdicts> verdicts;
        std::vector<ChildSlot> children; // asked for by the worker that read it
        // Its entry in listingByPath_, which goes with it.
        std::map<std::string, Ticket, std::less<>>::iterator pathEntry;
        std::size_t entries = 0; // of the answer, once read
    };

    void work();
    std::optional<Ticket> claimFile();
    struct Scratch;
    void runFile(Ticket ticket, Scratch &scratch);
    Slot &slotFor(Ticket ticket) { return ring_[static_cast<std::size_t>(ticket % RingSize)]; }
    void reclaim(Slot &slot);
    void abandonWaiting(Ticket from, Ticket upTo);
    // A worker reads the next listing; the lock is given up when it read one.
    bool runListing(std::unique_lock<BriefLock> &lock);
    // A listing read by a worker, or by the walk's thread that would otherwise wait for
    // one: started under the lock, read without it, finished under it (which gives the
    // lock up).
    struct StartedListing {
        Ticket ticket = 0;
        platform::ListingRequest request;
        std::string order;
        std::uint64_t generation = 0;
        std::shared_ptr<const ContentQuestion> question;
    };
    struct PreparedSlot {
        std::map<Ticket, ListingSlot>::node_type slot;
        std::map<std::string, Ticket, std::less<>>::node_type path;
        std::set<std::pair<std::string_view, Ticket>>::node_type waiting;
    };
    using PreparedSlots = std::vector<PreparedSlot>;
    struct ReadListing {
        platform::Result<platform::PreparedListing> answer;
        std::shared_ptr<DirectoryVerdicts> verdicts;
        PreparedSlots prepared;
    };
    StartedListing startListing(std::map<Ticket, ListingSlot>::iterator chosen);
    static ReadListing readStarted(const StartedListing &started);
    void finishListing(std::unique_lock<BriefLock> &lock, const StartedListing &started,
                       ReadListing &read);
    static PreparedSlots prepareSlots(std::vector<ChildRequest> &children);
    ChildSlot addPrepared(PreparedSlot &prepared);
    void addPreparedSlots(PreparedSlots &prepared, ListingSlot &parent);
    std::vector<HandedChild> handOverChildren(ListingSlot &parent);
    void forgetListing(std::map<Ticket, ListingSlot>::iterator listing);
    void forgetTaken();
    void noteHanded(Ticket ticket);
    ListingSlot *listingOf(Ticket ticket);
    std::optional<Ticket> wantedListing() const;
    std::optional<Ticket> runnableListing();
    bool listingsWanted() const;
    bool windowFull() const;
    bool windowHasRoom() const;
    void noteListingWork();
    bool shouldWake() const;
    bool moreWaitThanAwakeTake(std::int64_t waiting) const;
    bool filesCallForWake() const;
    void wakeForFiles();
    void wakeOneIfAllAsleep();
    bool judgedWait() const;
    bool judgeNext(std::shared_ptr<DirectoryVerdicts> &current, Scratch &scratch);
    void wakeForJudged();
    template <typename Mark, typename Settled>
    bool waitSettled(std::atomic<Mark> &awaited, Mark mark, Mark none, Settled settled,
                     std::chrono::milliseconds patience);
    void forgetClaims(DirectoryVerdicts &verdicts);

    // Content jobs: a ring the submitting thread fills and the workers take from without
    // the lock. Tickets below published_ may be claimed; claimed_ is the next one a worker
    // claims.
    std::unique_ptr<Slot[]> ring_;
    std::atomic<Ticket> published_{0};
    std::atomic<Ticket> claimed_{0};

    BriefLock mutex_;
    std::condition_variable jobReady_;
    std::condition_variable verdictReady_;
    std::map<Ticket, ListingSlot> listings_;
    // The listings_ by host path, in byte order: a directory's subtree is one range.
    std::map<std::string, Ticket, std::less<>> listingByPath_;
    // Slots forgotten by the submitting thread, and snapshots the platform's cache let go
    // meanwhile, for a worker to free.
    struct Retired {
        std::vector<std::map<Ticket, ListingSlot>::node_type> slots;
        std::vector<std::map<std::string, Ticket, std::less<>>::node_type> paths;
        std::vector<std::shared_ptr<platform::DirectorySnapshot>> snapshots; // let go by the cache
        bool empty() const { return slots.empty() && paths.empty() && snapshots.empty(); }
    };
    Retired retired_;
    // The waiting listings by (walk order, ticket): the first is the one the walk comes to
    // first. The order views the slot's own.
    std::set<std::pair<std::string_view, Ticket>> waitingListings_;
    std::size_t readListings_ = 0; // running, read, or taken and not forgotten yet
    std::size_t heldEntries_ = 0;  // the entries of those read
    Ticket nextListingTicket_ = 0;
    std::uint64_t listingGeneration_ = 0;
    // A listing is to be read before the next file (set under the lock, read without).
    std::atomic<bool> listingWork_{false};
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<std::uint64_t> posted_{0};   // jobs submitted, ever
    std::atomic<std::uint64_t> finished_{0}; // jobs done, ever
    std::atomic<unsigned> spinning_{0};      // workers watching for a job before they sleep
    bool stopping_ = false;
    std::atomic<unsigned> idleWorkers_{0}; // changed under the lock
    // The submitting thread's own: jobs not posted yet (their tickets follow the posted
    // ones), the next ticket to give, and the first ticket not forgotten (released or
    // dropped) yet.
    std::vector<ContentJob> queued_;
    Ticket nextTicket_ = 0;
    Ticket forgottenBelow_ = 0;
    static constexpr Ticket NoTicket = ~Ticket{0};
    std::atomic<Ticket> awaited_{NoTicket}; // the ticket the submitting thread waits for
    std::optional<Ticket> awaitedListing_;
    // The listing the planner's next step needs (set by the submitting thread alone).
    std::optional<Ticket> plannerWants_;
    // The submitting thread's own: the slots of the tickets it was handed (only it forgets
    // slots, so they stay while they are here), and the tickets taken and not forgotten.
    std::unordered_map<Ticket, ListingSlot *> handed_;
    std::vector<Ticket> taken_;
    std::vector<std::string> dropsBelow_; // directories done with, "/" ended
    // Listings judged (judgeListedFiles): the question, under the lock; the verdicts
    // opened, in the walk's order, under their own lock; the files in them nobody
    // claimed, and those workers claimed that the walk has not taken, bounded by
    // judgedWindow_ (both counts exact per file: each file is claimed once).
    std::shared_ptr<const ContentQuestion> listingQuestion_;
    BriefLock judgingMutex_;
    std::vector<std::shared_ptr<DirectoryVerdicts>> judging_;
    std::atomic<std::int64_t> unclaimedJudged_{0};
    std::atomic<std::int64_t> judgedAhead_{0};
    std::int64_t judgedWindow_ = 0;
    std::atomic<const void *> awaitedJudged_{nullptr}; // the file the walk waits for
    const unsigned threadCount_;
    // Filled by the starter thread alone, which the destructor joins before them.
    std::thread starter_;
    std::vector<std::thread> threads_;
};

} // namespace search
