// Benchmark of the directory services: a directory of 100,000 entries (8.3 names and
// long names mixed) listed with a directory search and every name resolved back, and a
// tree of 80,000 files walked as Korvex's walk does (a count pass, a pattern pass and a
// subdirectory pass per directory). Prints the times; bench/platform_bigdir.sh builds
// and runs it and compares the walk with GNU find.
#include "platform/DirectorySearch.hpp"
#include "platform/Drives.hpp"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds with their fraction. The steady clock never runs backwards, so a change of the system
// time during a run can't distort a figure.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Leaves an empty file whether or not the name existed, so a rerun in the same work directory ends
// with the same names. A name that can't be opened is passed over without a message.
void touch(const std::string &path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        close(fd);
    }
}

void createBigDirectory(const std::string &directory, int entries) {
    std::filesystem::create_directories(directory);
    char name[64];
    for (int i = 0; i < entries; ++i) {
        if (i % 2 == 0) {
            std::snprintf(name, sizeof name, "/F%07d.TXT", i);
        } else {
            std::snprintf(name, sizeof name, "/long file name %d.text", i);
        }
        touch(directory + name);
    }
}

// Every directory gets the same file names, a third of them long. With 800 directories each of the
// 40 groups holds 20 of them; number 41, for instance, becomes group01/dir0041.
void createTree(const std::string &root, int directories, int filesEach) {
    char name[64];
    for (int d = 0; d < directories; ++d) {
        // Two levels: 40 groups of directories, so the walk nests.
        std::snprintf(name, sizeof name, "/group%02d/dir%04d", d % 40, d);
        // Copied out of the buffer now, because the loop below reuses it for the file names.
        const std::string directory = root + name;
        std::filesystem::create_directories(directory);
        for (int f = 0; f < filesEach; ++f) {
            std::snprintf(name, sizeof name, f % 3 == 0 ? "/source file %d.cpp" : "/FILE%04d.C", f);
            touch(directory + name);
        }
    }
}

// The argument must end in a backslash, since the pattern and the subdirectory names are appended
// to it directly. Only the first pass counts files; the second repeats it for the time it takes.
std::size_t walk(const std::string &dosDirectory) {
    std::size_t files = 0;
    platform::DirectorySearch count;
    // Search attribute 7 is the DOS sum of read-only, hidden and system, so files of those kinds
    // are returned along with the ordinary ones.
    for (auto s = count.findFirst(dosDirectory + "*.*", 7); s; s = count.findNext()) {
        ++files;
    }
    platform::DirectorySearch pattern;
    for (auto s = pattern.findFirst(dosDirectory + "*.*", 7); s; s = pattern.findNext()) {
    }
    // Names are gathered before any descent, so this level's search has run to its end when a
    // deeper one starts.
    std::vector<std::string> subdirectories;
    platform::DirectorySearch dirs;
    for (auto s = dirs.findFirst(dosDirectory + "*.*", 0x10); s; s = dirs.findNext()) {
        const auto &e = dirs.entry();
        // A DOS search with the directory bit returns ordinary files too, so they are dropped
        // here. 0x11 is a read-only directory. The test for a dot drops "." and "..", without
        // which the recursion would not end.
        if ((e.attribute == 0x10 || e.attribute == 0x11) && e.name[0] != '.') {
            subdirectories.emplace_back(e.name.data());
        }
    }
    for (const std::string &sub : subdirectories) {
        files += walk(dosDirectory + sub + "\\");
    }
    return files;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s bigdir|tree WORKDIR\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string work = argv[2];
    // Files are created by host path but searched by DOS path; this mapping joins the two, so
    // C:\BIG is WORKDIR/BIG. It has to precede the first search.
    platform::configureDrives({{'C', work}});

    if (mode == "bigdir") {
        const std::string directory = work + "/BIG";
        auto start = Clock::now();
        createBigDirectory(directory, 100000);
        std::printf("create 100000 entries: %.3f s\n", secondsSince(start));
        sleep(1); // let the directory's timestamp age, as a real one has

        std::vector<std::string> names;
        start = Clock::now();
        platform::DirectorySearch search;
        // The names are kept for the resolving step further down, so that step asks for exactly
        // what the search returned.
        for (auto s = search.findFirst("C:\\BIG\\*.*", 7); s; s = search.findNext()) {
            names.emplace_back(search.entry().name.data());
        }
        std::printf("first listing (read, sort, alias, stat): %zu entries in %.3f s\n",
                    names.size(), secondsSince(start));

        start = Clock::now();
        std::size_t listed = 0;
        for (auto s = search.findFirst("C:\\BIG\\*.*", 7); s; s = search.findNext()) {
            ++listed;
        }
        std::printf("second listing (snapshot and entry facts shared): %zu entries in %.3f s\n",
                    listed, secondsSince(start));

        start = Clock::now();
        std::size_t matched = 0;
        // The pattern covers the numbers 1200 to 1299. Only even numbers carry such names, so 50
        // entries are expected.
        for (auto s = search.findFirst("C:\\BIG\\F00012*.TXT", 7); s; s = search.findNext()) {
            ++matched;
        }
        std::printf("pattern F00012*.TXT: %zu entries in %.3f s\n", matched, secondsSince(start));

        start = Clock::now();
        std::size_t resolved = 0;
        for (const std::string &name : names) {
            resolved += platform::hostPath("C:\\BIG\\" + name) ? 1 : 0;
        }
        std::printf("resolve every name: %zu of %zu in %.3f s (%.2f us each)\n", resolved,
                    names.size(), secondsSince(start),
                    secondsSince(start) * 1e6 / static_cast<double>(names.size()));
        // Success means that each name the first listing gave led back to a host path.
        return resolved == names.size() ? 0 : 1;
    }
    if (mode == "tree") {
        auto start = Clock::now();
        // 800 times 100 gives the 80,000 files that a later run in walk mode finds under the same
        // work directory.
        createTree(work + "/TREE", 800, 100);
        std::printf("create 800 directories of 100 files: %.3f s\n", secondsSince(start));
        return 0;
    }
    if (mode == "walk") {
        const auto start = Clock::now();
        const std::size_t files = walk("C:\\TREE\\");
        std::printf("walk: %zu files in %.3f s\n", files, secondsSince(start));
        return 0;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
