// The read-ahead workers judge a file as searchFile does, answer each ticket with its
// own file's verdict whatever order they finish in, follow the two-string rule, never
// open anything but a regular file, and forget what was dropped.
#include "search/ContentWorkers.hpp"

#include "platform/TempTree.hpp"
#include "search/ContentSearch.hpp"
#include "search/DirectoryVerdicts.hpp"
#include "search/Exclusion.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using search::ContentWorkers;
using search::Found;

class Workers : public platform::testing::TempTree {
protected:
    static menu::SearchPattern pattern(std::string_view text) {
        menu::SearchPattern p;
        menu::setText(p.text, text);
        p.word = menu::WordOption::Word;
        return p;
    }
    search::ContentJob job(std::string_view name, search::SecondString rule,
                           search::EntryCheck check = search::EntryCheck::OpenAtOnce) {
        auto question = std::make_shared<search::ContentQuestion>();
        question->first = search::preparePattern(pattern("needle"));
        question->second = search::preparePattern(pattern("other"));
        question->rule = rule;
        const std::string file = path(name).string();
        const std::size_t slash = file.rfind('/');
        return search::ContentJob{
            std::make_shared<const search::JobDirectory>(file.substr(0, slash)),
            file.substr(slash + 1), check, question};
    }
    static std::shared_ptr<const search::ContentQuestion> needleQuestion() {
        auto question = std::make_shared<search::ContentQuestion>();
        question->first = search::preparePattern(pattern("needle"));
        return question;
    }
    // The listing of the tree's directory `relative` read by the workers for the
    // patterns, with its candidates, opened to the workers.
    std::shared_ptr<search::DirectoryVerdicts>
    judgedListing(ContentWorkers &workers, std::string_view relative, std::string_view patterns) {
        std::vector<platform::WildcardPattern> compiled;
        std::size_t at = 0;
        while (at < patterns.size()) {
            const std::size_t end = std::min(patterns.find(' ', at), patterns.size());
            compiled.push_back(platform::compileWildcard(patterns.substr(at, end - at)));
            at = end + 1;
        }
        const auto ticket =
            workers.submitListing(platform::makeListingRequest(path(relative).string(), compiled,
                                                               platform::FactsWanted::None),
                                  search::walkOrderOf("C:\\"));
        auto taken = workers.takeListing(ticket, ContentWorkers::ListingWait::UntilRead);
        EXPECT_EQ(taken.outcome, ContentWorkers::ListingTake::Taken);
        EXPECT_NE(taken.verdicts, nullptr);
        if (taken.verdicts)
            workers.openVerdicts(taken.verdicts);
        return taken.verdicts;
    }
    // Waits until `done` holds, for ten seconds at most: a count gone wrong fails the test
    // rather than hanging it.
    template <class Done> static bool eventually(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    static bool claimed(const search::JudgedFile &file) {
        return file.state.load() != search::JudgedState::Unclaimed;
    }
    static ContentWorkers::TakenJudgement
    judgementOf(ContentWorkers &workers, search::DirectoryVerdicts &verdicts, std::size_t index) {
        while (true) {
            const auto taken = workers.takeJudged(verdicts, index, std::chrono::milliseconds(100));
            if (taken.outcome != ContentWorkers::JudgedTake::Waiting)
                return taken;
        }
    }
    static search::ContentVerdict verdictOf(ContentWorkers &workers, search::Ticket ticket) {
        while (true) {
            if (auto verdict = workers.waitFor(ticket, std::chrono::milliseconds(100)))
                return *verdict;
        }
    }
};

TEST_F(Workers, JudgeEachFileAsTheSearchOnTheScreensThreadDoes) {
    std::string longText;
    while (longText.size() < 300000)
        longText.append("a line of text without it\n");
    // "needle" across the first 2,048-byte block's end.
    std::string across;
    while (across.size() < 2045)
        across.append(across.size() + 30 < 2045 ? "twenty-nine characters of it\n" : "x");
    struct Planted {
        const char *name;
        std::string text;
    };
    const std::vector<Planted> files = {
        {"FAR.TXT", longText + "the needle\n"},
        {"ACROSS.TXT", across + " needle\n"},
        {"NOTTEXT.TXT", std::string(1200, 'x') + "\nneedle\n"},
        {"CTRLZ.TXT", "head\x1a needle\n"},
        {"PART.TXT", "needles only\n"},
        {"WORD.TXT", "a_needle_b\n"},
        {"EMPTY.TXT", ""},
    };
    ContentWorkers workers(3);
    std::vector<search::Ticket> tickets;
    for (const auto &file : files) {
        plantFile(file.name, file.text);
        tickets.push_back(workers.submit(job(file.name, search::SecondString::None)));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool expected =
            search::searchFile(files[i].name, pattern("needle")) == search::SearchHit::Hit;
        EXPECT_EQ(verdictOf(workers, tickets[i]).first == Found::Yes, expected) << files[i].name;
    }
}

TEST_F(Workers, SearchTheSecondStringOnlyWhenTheRuleAsks) {
    plantFile("BOTH.TXT", "needle and other\n");
    plantFile("FIRST.TXT", "needle alone\n");
    plantFile("SECOND.TXT", "other alone\n");
    ContentWorkers workers(2);
    using R = search::SecondString;
    const auto both = verdictOf(workers, workers.submit(job("BOTH.TXT", R::WhenFirstFound)));
    EXPECT_TRUE(both.secondSearched);
    EXPECT_EQ(both.second, Found::Yes);
    const auto missing = verdictOf(workers, workers.submit(job("BOTH.TXT", R::WhenFirstMissing)));
    EXPECT_FALSE(missing.secondSearched);
    const auto alone = verdictOf(workers, workers.submit(job("SECOND.TXT", R::WhenFirstMissing)));
    EXPECT_EQ(alone.first, Found::No);
    EXPECT_TRUE(alone.secondSearched);
    EXPECT_EQ(alone.second, Found::Yes);
    const auto first = verdictOf(workers, workers.submit(job("FIRST.TXT", R::WhenFirstFound)));
    EXPECT_TRUE(first.secondSearched);
    EXPECT_EQ(first.second, Found::No);
}

TEST_F(Workers, OpenNothingButARegularFile) {
    plantFile("REAL.TXT", "needle\n");
    ASSERT_EQ(mkfifo(path("PIPE.TXT").c_str(), 0644), 0);
    ASSERT_EQ(symlink(path("REAL.TXT").c_str(), path("LINK.TXT").c_str()), 0);
    ContentWorkers workers(1);
    using search::EntryCheck;
    // A FIFO would block a reader that opened it: it is refused, and the workers go on.
    const auto pipe =
        workers.submit(job("PIPE.TXT", search::SecondString::None, EntryCheck::StatFirst));
    const auto link =
        workers.submit(job("LINK.TXT", search::SecondString::None, EntryCheck::StatFirst));
    const auto gone = workers.submit(job("GONE.TXT", search::SecondString::None));
    EXPECT_EQ(verdictOf(workers, pipe).first, Found::No);
    EXPECT_EQ(verdictOf(workers, link).first, Found::Yes);
    EXPECT_EQ(verdictOf(workers, gone).first, Found::No);
}

TEST_F(Workers, TakeTheFactsOfAFileTheStringsSelectAsTheWalkWould) {
    plantFile("HIT.TXT", "a needle here\n");
    plantFile("MISS.TXT", "nothing\n");
    ContentWorkers workers(2);
    const auto hit = workers.submit(job("HIT.TXT", search::SecondString::None));
    const auto miss = workers.submit(job("MISS.TXT", search::SecondString::None));
    const auto bothMissing = workers.submit(job("HIT.TXT", search::SecondString::WhenFirstFound));
    const search::ContentVerdict selected = verdictOf(workers, hit);
    ASSERT_TRUE(selected.facts.has_value());
    const platform::EntryPlace place{AT_FDCWD, nullptr, 0, false};
    const auto stat = platform::factsAt(place, path("HIT.TXT").c_str());
    ASSERT_TRUE(stat.has_value());
    EXPECT_EQ(selected.facts->size, stat->size);
    EXPECT_EQ(selected.facts->attribute, stat->attribute);
    EXPECT_EQ(selected.facts->date, stat->date);
    EXPECT_EQ(selected.facts->time, stat->time);
    // Files the strings do not select (a miss; "both" with the second missing) get none.
    EXPECT_FALSE(verdictOf(workers, miss).facts.has_value());
    EXPECT_FALSE(verdictOf(workers, bothMissing).facts.has_value());
}

TEST_F(Workers, TicketsGoOnPastTheRingEachAnsweredForItsOwnFile) {
    plantFile("HIT.TXT", "needle\n");
    plantFile("MISS.TXT", "nothing\n");
    ContentWorkers workers(3);
    // Several times round the ring of slots, in the planner's way: a window ahead, the
    // oldest taken and released while later ones are read; some passed over unread.
    constexpr int Files = 5000;
    constexpr int Window = 200;
    std::vector<search::Ticket> tickets;
    for (int i = 0; i < Files; ++i) {
        const bool hit = i % 3 == 0;
        tickets.push_back(
            workers.submit(job(hit ? "HIT.TXT" : "MISS.TXT", search::SecondString::None)));
        if (i < Window)
            continue;
        const int taken = i - Window;
        if (taken % 7 == 6) {
            workers.release(tickets[static_cast<std::size_t>(taken)]); // passed over
            continue;
        }
        const auto verdict = verdictOf(workers, tickets[static_cast<std::size_t>(taken)]);
        ASSERT_EQ(verdict.first, taken % 3 == 0 ? Found::Yes : Found::No) << taken;
        workers.release(tickets[static_cast<std::size_t>(taken)]);
    }
}

TEST_F(Workers, ForgetDroppedAndReleasedTickets) {
    plantFile("A.TXT", "needle\n");
    ContentWorkers workers(2);
    const auto released = workers.submit(job("A.TXT", search::SecondString::None));
    workers.release(released);
    EXPECT_FALSE(workers.waitFor(released, std::chrono::milliseconds(0)).has_value());
    const auto dropped = workers.submit(job("A.TXT", search::SecondString::None));
    workers.dropAll();
    EXPECT_FALSE(workers.waitFor(dropped, std::chrono::milliseconds(0)).has_value());
    // Tickets after a drop are answered as before.
    const auto later = workers.submit(job("A.TXT", search::SecondString::None));
    EXPECT_EQ(verdictOf(workers, later).first, Found::Yes);
}

// A worker keeps no copy of a descriptor the process had when it started: a pipe the
// screen's thread closes is closed (a launched program reading it would otherwise never
// see its end).
TEST_F(Workers, KeepNoDescriptorOpenThatTheScreensThreadCloses) {
    plantFile("A.TXT", "needle\n");
    std::array<int, 2> ends{};
    ASSERT_EQ(pipe2(ends.data(), O_CLOEXEC), 0);
    ContentWorkers workers(1);
    // The one worker has begun: it answered a file.
    EXPECT_EQ(verdictOf(workers, workers.submit(job("A.TXT", search::SecondString::None))).first,
              Found::Yes);
    ASSERT_EQ(close(ends[1]), 0);
    pollfd reading{ends[0], POLLIN, 0};
    ASSERT_EQ(poll(&reading, 1, 10000), 1) << "the pipe's writing end is still open";
    std::array<char, 1> byte{};
    EXPECT_EQ(read(ends[0], byte.data(), byte.size()), 0);
    (void)close(ends[0]);
}

// Ended while its workers are still being started (each takes the system a while): the
// end waits for them all to start, and one that starts after the end began does not go
// to sleep.
TEST_F(Workers, EndWhileTheWorkersAreStillStarting) {
    for (int round = 0; round < 20; ++round) {
        const ContentWorkers workers(12);
    }
    ContentWorkers workers(12);
    plantFile("A.TXT", "needle\n");
    // Asked at once: a worker not yet running takes the job when it starts.
    EXPECT_EQ(verdictOf(workers, workers.submit(job("A.TXT", search::SecondString::None))).first,
              Found::Yes);
}

// A content search's listings come with the files the walk will ask about (the patterns
// taken by each entry's first-choice 8.3 name, never a directory), each judged as
// searchFile judges it.
TEST_F(Workers, JudgeTheCandidatesOfAListingRead) {
    plantFile("src/alpha.c", "the needle\n");
    plantFile("src/beta.c", "nothing here\n");
    plantFile("src/a_long_file_name.c", "needle\n");
    plantFile("src/notes.txt", "needle\n");
    plantFile("src/gamma.h", "needle\n");
    makeDirectory("src/dir.c");
    ContentWorkers workers(2);
    workers.judgeListedFiles(needleQuestion());
    const auto verdicts = judgedListing(workers, "src", "*.C *.H");
    ASSERT_NE(verdicts, nullptr);
    std::vector<std::string> names;
    for (const auto &file : verdicts->files())
        names.push_back(file.hostName);
    EXPECT_EQ(names,
              (std::vector<std::string>{"a_long_file_name.c", "alpha.c", "beta.c", "gamma.h"}));
    const std::vector<Found> expected = {Found::Yes, Found::Yes, Found::No, Found::Yes};
    // Four files, well within the window: the workers claim them all before the walk asks.
    for (const auto &file : verdicts->files())
        ASSERT_TRUE(eventually([&] { return claimed(file); })) << file.hostName;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto taken = judgementOf(workers, *verdicts, i);
        ASSERT_EQ(taken.outcome, ContentWorkers::JudgedTake::Verdict) << names[i];
        EXPECT_EQ(taken.verdict.first, expected[i]) << names[i];
    }
    workers.closeVerdicts(*verdicts);
    // Files of an excluded extension are never asked about: none is judged ahead.
    auto excluding = std::make_shared<search::ContentQuestion>(*needleQuestion());
    excluding->excludedExtensions = search::prepareExclusionText("h* obj");
    workers.judgeListedFiles(excluding);
    workers.dropListings();
    const auto kept = judgedListing(workers, "src", "*.C *.H");
    ASSERT_NE(kept, nullptr);
    std::vector<std::string> keptNames;
    for (const auto &file : kept->files())
        keptNames.push_back(file.hostName);
    EXPECT_EQ(keptNames, (std::vector<std::string>{"a_long_file_name.c", "alpha.c", "beta.c"}));
    workers.closeVerdicts(*kept);
    // A walk by names only gets none.
    workers.judgeListedFiles(nullptr);
    const auto ticket = workers.submitListing(
        platform::makeListingRequest(path("src").string(), {}, platform::FactsWanted::None),
        search::walkOrderOf("C:\\SRC"));
    EXPECT_EQ(workers.takeListing(ticket, ContentWorkers::ListingWait::UntilRead).verdicts,
              nullptr);
}

// Directories the walk is done with before the workers came to their files: what no
// worker claimed is not read, and the window of files judged ahead is whole again, so
// that the files of later directories are still judged (many times the window over).
TEST_F(Workers, ClosedVerdictsGiveTheirPlaceInTheWindowBack) {
    for (int i = 0; i < 40; ++i)
        plantFile("many/f" + std::to_string(i) + ".c", i % 2 ? "needle\n" : "no\n");
    plantFile("last/hit.c", "needle\n");
    ContentWorkers workers(1);
    workers.judgeListedFiles(needleQuestion());
    for (int round = 0; round < 20; ++round) {
        const auto verdicts = judgedListing(workers, "many", "*.C");
        ASSERT_NE(verdicts, nullptr);
        // Some taken, the rest left to the workers or closed unread.
        (void)judgementOf(workers, *verdicts, static_cast<std::size_t>(round));
        workers.closeVerdicts(*verdicts);
        for (const auto &file : verdicts->files())
            EXPECT_NE(file.state.load(), search::JudgedState::Unclaimed);
        workers.dropListings();
    }
    const auto last = judgedListing(workers, "last", "*.C");
    ASSERT_NE(last, nullptr);
    // Left to the worker: a file the walk comes to first is claimed for the walk.
    ASSERT_TRUE(eventually([&] { return claimed(last->files()[0]); }));
    const auto taken = judgementOf(workers, *last, 0);
    ASSERT_EQ(taken.outcome, ContentWorkers::JudgedTake::Verdict);
    EXPECT_EQ(taken.verdict.first, Found::Yes);
}

// A file no worker claimed yet is the walk's own: no worker reads it after. With one
// worker and the window of files judged ahead full, the last files wait unclaimed.
TEST_F(Workers, AFileTheWalkComesToFirstIsItsOwn) {
    for (int i = 0; i < 40; ++i)
        plantFile("wide/f" + std::to_string(100 + i) + ".c", "needle\n");
    ContentWorkers workers(1);
    workers.judgeListedFiles(needleQuestion());
    const auto verdicts = judgedListing(workers, "wide", "*.C");
    ASSERT_NE(verdicts, nullptr);
    const auto files = verdicts->files();
    // The one worker judges in the listing's order and stops at the window, well before
    // the last file.
    ASSERT_TRUE(
        eventually([&] { return files.front().state.load() == search::JudgedState::Done; }));
    ASSERT_EQ(files.back().state.load(), search::JudgedState::Unclaimed);
    EXPECT_EQ(judgementOf(workers, *verdicts, files.size() - 1).outcome,
              ContentWorkers::JudgedTake::NotJudged);
    // The window has room again as the walk takes the verdicts: the worker goes on (or
    // the walk, coming first, takes a file for itself); what was judged is taken as it is.
    for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        const bool judged = files[i].state.load() == search::JudgedState::Done;
        const auto taken = judgementOf(workers, *verdicts, i);
        if (judged) {
            EXPECT_EQ(taken.outcome, ContentWorkers::JudgedTake::Verdict) << i;
        }
        if (taken.outcome == ContentWorkers::JudgedTake::Verdict) {
            EXPECT_EQ(taken.verdict.first, Found::Yes) << i;
        }
    }
    EXPECT_EQ(files.back().state.load(), search::JudgedState::Lost);
    workers.closeVerdicts(*verdicts);
}

// A listing the walk waits for that no worker has started is read on the walk's thread,
// as a worker would read it: with no worker at all, a walk still gets every listing, its
// candidates and the subdirectories it asks for in turn.
TEST_F(Workers, AListingNoWorkerStartedIsReadByTheWalkThatWaitsForIt) {
    plantFile("top/sub/one.c", "needle\n");
    plantFile("top/two.c", "no\n");
    ContentWorkers workers(0);
    workers.judgeListedFiles(needleQuestion());
    auto request = platform::makeListingRequest(
        path("top").string(), {platform::compileWildcard("*.C")}, platform::FactsWanted::None);
    request.allDirectories = true;
    const auto ticket = workers.submitListing(request, search::walkOrderOf("C:\\TOP"));
    auto top = workers.takeListing(ticket, ContentWorkers::ListingWait::UntilRead);
    ASSERT_EQ(top.outcome, ContentWorkers::ListingTake::Taken);
    ASSERT_TRUE(top.answer && *top.answer);
    EXPECT_EQ((*top.answer)->entries.size(), 2U);
    ASSERT_NE(top.verdicts, nullptr);
    ASSERT_EQ(top.verdicts->files().size(), 1U);
    EXPECT_EQ(top.verdicts->files()[0].hostName, "two.c");
    ASSERT_EQ(top.children.size(), 1U);
    EXPECT_EQ(top.children[0].hostPath, path("top/sub").string());
    const auto sub =
        workers.takeListing(top.children[0].ticket, ContentWorkers::ListingWait::UntilRead);
    ASSERT_EQ(sub.outcome, ContentWorkers::ListingTake::Taken);
    ASSERT_TRUE(sub.answer && *sub.answer);
    ASSERT_EQ((*sub.answer)->entries.size(), 1U);
    EXPECT_EQ((*sub.answer)->hostDirectory, path("top/sub").string());
}

} // namespace
