// Korvex's command interpreter: the command tail it takes, how it finds a program,
// and a real launch of a small recorder script that writes its arguments and working
// directory, so that what reaches the program can be compared byte for byte.
#include "platform/Launch.hpp"
#include "platform/PathResolution.hpp"
#include "platform/Process.hpp"

#include "TempTree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(InterpreterTailTest, TakesProgramAndFileAfterSlashC) {
    // The tail is padded with forty blanks and ended by a carriage return. Neither may end up in
    // the file name.
    auto command = parseInterpreterTail("/C EDIT  C:\\SRC\\A.TXT" + std::string(40, ' ') + "\r");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, "EDIT");
    EXPECT_EQ(command->file, "C:\\SRC\\A.TXT");

    auto noFile = parseInterpreterTail("/c PROG");
    ASSERT_TRUE(noFile);
    EXPECT_EQ(noFile->program, "PROG");
    // A missing file name is no failure; it is handed on as an empty string.
    EXPECT_EQ(noFile->file, "");

    // A tab or any other control byte separates words as a blank does.
    auto tabs = parseInterpreterTail("/C\tWP\t\x1f C:\\A.TXT\r\n");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->program, "WP");
    EXPECT_EQ(tabs->file, "C:\\A.TXT");

    // Without /C the tail is no command, and /C followed by blanks alone names no program.
    EXPECT_FALSE(parseInterpreterTail("EDIT  C:\\A.TXT"));
    EXPECT_FALSE(parseInterpreterTail("/C   "));
}

// Lookups run against programs planted in the test's own tree, with a search path built for it, so
// what is installed on the host plays no part.
class ProgramLookupTest : public testing::TempTree {
protected:
    std::string executable(std::string_view relative) {
        plantFile(relative, "#!/bin/sh\n");
        // Replaces the permissions outright, which gives the planted file the execute bit a lookup
        // asks for.
        std::filesystem::permissions(path(relative), std::filesystem::perms::owner_all);
        return path(relative).string();
    }
    ProgramSearch searchIn(std::string_view relativeBin) const {
        ProgramSearch search;
        // The first directory on the path does not exist, so a lookup by bare name has to go on
        // past it to find anything.
        search.path = path("nowhere").string() + ":" + path(relativeBin).string();
        return search;
    }
};

TEST_F(ProgramLookupTest, BareNameIsFoundAsTypedThenInLowerCase) {
    // LIST exists only as bin/list and is found on the second try, in lower case. WP exists as
    // typed and is found on the first.
    const std::string lower = executable("bin/list");
    const std::string typed = executable("bin/WP");
    plantFile("bin/notrun", "not executable");
    const ProgramSearch search = searchIn("bin");
    EXPECT_EQ(*resolveProgram("LIST", search), std::vector<std::string>{lower});
    EXPECT_EQ(*resolveProgram("WP", search), std::vector<std::string>{typed});
    // The lower-case try does reach bin/notrun, but a file that cannot be executed counts as not
    // found.
    EXPECT_EQ(resolveProgram("NOTRUN", search).error(), DosError::FileNotFound);
    EXPECT_EQ(resolveProgram("MISSING", search).error(), DosError::FileNotFound);
}

TEST_F(ProgramLookupTest, HostAndDosPathsNameTheFileItself) {
    const std::string tool = executable("UTIL/LIST.COM");
    // No bin directory is planted here, so a hit can only come from the path given and not from
    // the search.
    const ProgramSearch search = searchIn("bin");
    EXPECT_EQ(*resolveProgram(tool, search), std::vector<std::string>{tool});
    EXPECT_EQ(*resolveProgram("C:\\UTIL\\LIST.COM", search), std::vector<std::string>{tool});
    EXPECT_EQ(*resolveProgram("\\util\\list.com", search), std::vector<std::string>{tool});
    EXPECT_EQ(resolveProgram("C:\\UTIL\\NONE.COM", search).error(), DosError::FileNotFound);
    // A directory usually has execute bits too, so the execute bit alone is not enough to accept a
    // path.
    EXPECT_EQ(resolveProgram(path("UTIL").string(), search).error(), DosError::FileNotFound);
}

TEST_F(ProgramLookupTest, EditIsTheUsersEditorAndQuickViewTheirPager) {
    const std::string vim = executable("bin/vim");
    const std::string nano = executable("bin/nano");
    const std::string less = executable("bin/less");
    const std::string more = executable("bin/more");
    ProgramSearch search = searchIn("bin");

    // Both nano and vim are there; with no editor chosen, nano comes first.
    EXPECT_EQ(*resolveProgram("EDIT", search), std::vector<std::string>{nano});
    search.editor = "vim";
    EXPECT_EQ(*resolveProgram("edit", search), std::vector<std::string>{vim});
    // The visual setting goes before the editor setting. It is split at blanks: the first word is
    // looked up as a program and the rest are handed on as arguments.
    search.visual = "vim -u NONE";
    EXPECT_EQ(*resolveProgram("EDIT", search), (std::vector<std::string>{vim, "-u", "NONE"}));
    // The editor setting still names vim, which is there, but a visual setting that cannot be
    // found is an error and does not fall back to it.
    search.visual = "absent-editor";
    EXPECT_EQ(resolveProgram("EDIT", search).error(), DosError::FileNotFound);

    // No such file is planted: the path itself stands for the pager, in any case and with or
    // without a drive letter.
    const char *quickView = "\\WINDOWS\\SYSTEM\\VIEWERS\\QUIKVIEW";
    EXPECT_EQ(*resolveProgram(quickView, search), std::vector<std::string>{less});
    std::filesystem::remove(less);
    EXPECT_EQ(*resolveProgram(quickView, search), std::vector<std::string>{more});
    search.pager = "more -d";
    EXPECT_EQ(*resolveProgram("C:\\windows\\system\\viewers\\quikview", search),
              (std::vector<std::string>{more, "-d"}));
}

// The recorder writes beside itself, to bin/rec.args and bin/rec.cwd. If those files are missing,
// it never ran.
class LaunchTest : public testing::TempTree {
protected:
    void SetUp() override {
        // The base class comes first: the recorder is planted in the tree it sets up.
        TempTree::SetUp();
        recorder_ = path("bin/rec").string();
        // A zero byte ends each argument, since it is the one byte an argument cannot contain.
        // Blanks, quotes and line breaks inside one therefore stay exact.
        plantFile("bin/rec", "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args\"\n"
                             "pwd > \"$0.cwd\"\n");
        std::filesystem::permissions(recorder_, std::filesystem::perms::owner_all);
    }
    std::vector<std::string> recordedArguments() const {
        std::vector<std::string> words;
        std::string word;
        for (char c : hostContent("bin/rec.args")) {
            // A word is complete only at its zero byte, so an empty argument still counts as one.
            // An empty file gives no words.
            if (c == '\0') {
                words.push_back(word);
                word.clear();
            } else {
                word.push_back(c);
            }
        }
        return words;
    }
    std::string recorder_;
};

TEST_F(LaunchTest, FileReachesTheProgramAsOneUnchangedArgument) {
    // Had a shell read this name, it would split at the blanks, run touch and id, and stumble over
    // the lone quote.
    const std::string name = "a b;$(touch PWNED) `id` & it's.txt";
    plantFile("WORK/" + name, "x");
    // The child is expected to start in this directory, which is compared with the recorded one
    // below.
    ASSERT_TRUE(changeDirectory("C:\\WORK"));
    const auto resolved = resolvePath("C:\\WORK\\" + name, LastComponent::MustExist);
    ASSERT_TRUE(resolved);
    // The catalog names the file by its alias; the program gets the host name.
    const std::string alias = std::string(resolved->dosName.view());
    // If the two were equal, the test could not show that the alias is turned back into the host
    // name.
    ASSERT_NE(alias, name);

    ASSERT_TRUE(launchProgram(InterpreterPath, "/C " + recorder_ + "  C:\\WORK\\" + alias,
                              ChildTerminal::None));
    EXPECT_EQ(recordedArguments(), std::vector<std::string>{path("WORK/" + name).string()});
    // The substr drops the line break that pwd writes. The canonical form is compared because the
    // temporary directory may be reached through a symbolic link.
    EXPECT_EQ(std::filesystem::canonical(
                  hostContent("bin/rec.cwd").substr(0, hostContent("bin/rec.cwd").size() - 1)),
              path("WORK"));
    // The touch command would leave its file in the directory where it ran, so both the root of
    // the tree and the working directory are checked.
    EXPECT_FALSE(exists("PWNED"));
    EXPECT_FALSE(exists("WORK/PWNED"));
}

TEST_F(LaunchTest, MissingProgramIsTheInterpretersToReport) {
    // The interpreter ran and said so on its screen; the launch itself succeeded.
    EXPECT_TRUE(
        launchProgram(InterpreterPath, "/C NO-SUCH-PROGRAM-HERE  C:\\A.TXT", ChildTerminal::None));
    EXPECT_FALSE(exists("bin/rec.args"));
}

TEST_F(LaunchTest, OnlyKorvexsInterpreterCanBeLaunched) {
    // The tail is one the interpreter would carry out, so only the program path can be the reason
    // for the refusal.
    EXPECT_EQ(launchProgram("C:\\OTHER.COM", "/C " + recorder_, ChildTerminal::None).error(),
              DosError::FileNotFound);
    EXPECT_FALSE(exists("bin/rec.args"));
}

TEST_F(LaunchTest, ComspecNamesTheInterpreter) {
    installInterpreter();
    EXPECT_EQ(environmentValue("COMSPEC"), InterpreterPath);
    int comspecEntries = 0;
    // Only entries that begin with the name are counted. Exactly one shows that installing
    // replaces an inherited value instead of adding a second.
    for (const std::string &entry : environment())
        comspecEntries += entry.rfind("COMSPEC=", 0) == 0 ? 1 : 0;
    EXPECT_EQ(comspecEntries, 1);
}

} // namespace
} // namespace platform
