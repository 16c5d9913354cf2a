// The command tail of a processor launch, the choice of command by number, and the
// COMSPEC look-up.
#include "catalog/ProcessorCommand.hpp"
#include "console/SettingsImage.hpp"
#include "platform/Launch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace catalog {
namespace {

// Expected texts are written without padding and filled with blanks here, because commandArea
// returns an area of fixed width.
std::string area(const std::string &text) {
    std::string padded = text;
    padded.resize(CommandAreaWidth, ' ');
    return padded;
}

// Writes straight into the global table that processorCommand reads. The copy does not check its
// bounds, so the text must fit the entry; the closing NUL is written last, over whatever stands at
// that position.
void setEntry(std::size_t n, const std::string &text) {
    console::ProcessorCommand &entry = console::ProcessorTable[n];
    entry.fill(' ');
    std::copy(text.begin(), text.end(), entry.begin());
    entry[console::ProcessorWidth] = '\0';
}

TEST(ProcessorCommandTest, AreaHoldsTheFirstWordTwoBlanksAndThePath) {
    struct Case {
        const char *what;
        std::string command;
        std::string path;
        std::string expected;
    };
    // The word starts after any blanks or tabs and ends at the next blank, NUL or control byte. A
    // word such as DBASE or dBase3 gets the path cut just after its last backslash, so
    // C:\DATA\SALES.DBF becomes C:\DATA\.
    const Case cases[] = {
        {"a full path as the program", "C:\\UTIL\\LIST.COM", "C:\\SRC\\A.TXT",
         "C:\\UTIL\\LIST.COM  C:\\SRC\\A.TXT"},
        {"options after the program are dropped", "WP /X /Y", "C:\\A.TXT", "WP  C:\\A.TXT"},
        {"a NUL ends the first word", std::string("VI\0XX", 5), "C:\\A.TXT", "VI  C:\\A.TXT"},
        {"DBASE gets the directory", "DBASE", "C:\\DATA\\SALES.DBF", "DBASE  C:\\DATA\\"},
        {"dbase in any case", "dBase3 /opt", "C:\\DATA\\SALES.DBF", "dBase3  C:\\DATA\\"},
        {"DBASE on a directory keeps it", "DBASE", "C:\\DATA\\", "DBASE  C:\\DATA\\"},
        {"a tab ends the first word", "/bin/rm\tVICTIM.TXT", "C:\\A.TXT", "/bin/rm  C:\\A.TXT"},
        {"so does a carriage return", "WP\rX.TXT", "C:\\A.TXT", "WP  C:\\A.TXT"},
        {"and any other control byte", "WP\x1fX.TXT", "C:\\A.TXT", "WP  C:\\A.TXT"},
        {"leading blanks are passed over", "  WP /X", "C:\\A.TXT", "WP  C:\\A.TXT"},
        {"leading tabs too", "\t\tWP", "C:\\A.TXT", "WP  C:\\A.TXT"},
        {"DBASE after leading blanks", "  DBASE", "C:\\DATA\\SALES.DBF", "DBASE  C:\\DATA\\"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commandArea(c.command, c.path), area(c.expected)) << c.what;
}

// The interpreter reads back what the browser built: whatever byte an entry holds, and
// wherever, the program is one word of the entry and the file is the listed path.
TEST(ProcessorCommandTest, NoEntryPutsAnotherFileInTheFilesPlace) {
    const std::string path = "C:\\WORK\\A.TXT";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // Each byte value is tried both inside the entry, between the program and a second name,
        // and in front of it.
        for (const std::string &entry : {std::string("/bin/rm") + c + "VICTIM.TXT",
                                         std::string(1, c) + "/bin/rm VICTIM.TXT"}) {
            // Blank entries are skipped, since they launch nothing.
            if (isBlankCommand(entry))
                continue;
            const auto area = commandArea(entry, path);
            ASSERT_TRUE(area) << b;
            // Passing the area through the real parser checks that builder and reader agree on
            // where the program ends and the file begins.
            const auto command = platform::parseInterpreterTail("/C " + *area);
            ASSERT_TRUE(command) << b;
            EXPECT_EQ(command->file, path) << "byte " << b << " in " << entry;
            // A search and not an equality, because an ordinary byte joins the two names: x gives
            // /bin/rmxVICTIM.TXT as a single word.
            EXPECT_NE(command->program.find("/bin/rm"), std::string::npos) << b;
        }
    }
}

TEST(ProcessorCommandTest, DbaseCutsAtTheLastBackslashWhereverItLies) {
    // The last backslash beyond the area's 63rd position: the directory is still the
    // file's own, never its parent.
    const std::string directory = "C:\\" + std::string(30, 'A') + "\\" + std::string(30, 'B');
    const auto got = commandArea("DBASE", directory + "\\F.DBF");
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, area("DBASE  " + directory + "\\"));
}

TEST(ProcessorCommandTest, CommandAndPathThatDoNotFitAreRefused) {
    const std::string command(20, 'P');
    const std::string path = "C:\\" + std::string(57, 'D'); // 60 characters
    // 20 + 2 + 60 = 82 characters exceed the 77 available, and the result is empty, not a
    // shortened path that could name another file.
    EXPECT_FALSE(commandArea(command, path));
    // 20 + 2 + 55 = 77 fits exactly.
    EXPECT_EQ(commandArea(command, path.substr(0, 55)), command + "  " + path.substr(0, 55));
}

TEST(ProcessorCommandTest, NumbersChooseTheCommand) {
    for (std::size_t n = 0; n < console::ProcessorCount; ++n)
        setEntry(n, "PROG" + std::to_string(n));
    // The blank after the digit is compared as well, so that PROG3 is known to end there.
    EXPECT_EQ(processorCommand(3).substr(0, 6), "PROG3 ");
    // Numbers 10 and 11 give fixed commands that do not come from the table.
    EXPECT_EQ(processorCommand(10), "EDIT ");
    EXPECT_EQ(processorCommand(11), "\\WINDOWS\\SYSTEM\\VIEWERS\\QUIKVIEW ");
    // Any other number falls back to entry 0, so a negative or too large one never indexes outside
    // the table.
    for (int other : {0, -16, 12, 42})
        EXPECT_EQ(processorCommand(other).substr(0, 6), "PROG0 ") << other;
    setEntry(4, "");
    EXPECT_TRUE(isBlankCommand(processorCommand(4)));
    // An entry of 53 NULs is as blank as one of spaces, and so is a mix of tabs and spaces (26 +
    // 27 = 53).
    EXPECT_TRUE(isBlankCommand(std::string(53, '\0')));
    EXPECT_TRUE(isBlankCommand(std::string(26, '\t') + std::string(27, ' ')));
    EXPECT_FALSE(isBlankCommand(processorCommand(5)));
    // The table outlives the test, so the PROG entries are cleared again.
    for (std::size_t n = 0; n < console::ProcessorCount; ++n)
        setEntry(n, "");
}

TEST(ProcessorCommandTest, ComspecIsLookedUpByItsExactName) {
    const std::string limit(79, 'X');
    struct Case {
        const char *what;
        std::vector<std::string> environment;
        ComspecState state;
        std::string value;
    };
    // The name must match in case and be followed directly by the equals sign, which rules out
    // comspec and COMSPECX. The length limit applies to the value alone, without the COMSPEC= in
    // front.
    const Case cases[] = {
        {"found", {"PATH=/bin", "COMSPEC=C:\\COMMAND.COM"}, ComspecState::Found, "C:\\COMMAND.COM"},
        {"lower-case name is another variable", {"comspec=C:\\X.COM"}, ComspecState::Missing, ""},
        {"a longer name is another variable", {"COMSPECX=C:\\X.COM"}, ComspecState::Missing, ""},
        {"none", {"PATH=/bin"}, ComspecState::Missing, ""},
        {"79 characters fit", {"COMSPEC=" + limit}, ComspecState::Found, limit},
        {"80 characters are too long",
         {"COMSPEC=" + limit + "Y"},
         ComspecState::TooLong,
         limit + "Y"},
    };
    for (const Case &c : cases) {
        const ComspecLookup lookup = findComspec(c.environment);
        EXPECT_EQ(lookup.state, c.state) << c.what;
        if (c.state == ComspecState::Found) {
            EXPECT_EQ(lookup.value, c.value) << c.what;
        }
    }
}

TEST(ProcessorCommandTest, LaunchErrorTexts) {
    // The texts begin with a blank because they are appended to the error number in the launch
    // message.
    EXPECT_EQ(launchErrorText(2), " (file not found)");
    EXPECT_EQ(launchErrorText(8), " (not enough memory)");
    EXPECT_EQ(launchErrorText(11), " (bad format)");
    for (int code : {0, 6, 7, 9, 12, 0x1005})
        EXPECT_EQ(launchErrorText(static_cast<std::uint16_t>(code)), " (unknown error value)")
            << code;
}

} // namespace
} // namespace catalog
