// The help topics' texts. Pages that end with one of the two shared footers are put
// together once, at the first call, from their own lines and the footer's lines.
#include "help/HelpTopics.hpp"

#include <array>
#include <initializer_list>
#include <vector>

namespace help {

namespace {

using Lines = std::vector<std::string_view>;

// The keys of a text field.
const Lines EditingFooter = {
    "",
    "Editing keys:",
    "  Enter, Down      accept the field and move to the next one (Tab does the same)",
    "  Up               goes back to the previous field",
    "  Right, Left      move one character; past either end they leave the field",
    "  Ctrl-Right/Left  move to the next or the previous item",
    "  Delete           deletes the character under the cursor; Ctrl-T deletes from",
    "                   the cursor to the end of the field",
    "  Insert           switches between inserting and overwriting",
    "  Escape           leaves Korvex for the directory you started it in",
};

// The keys of a one-letter answer.
const Lines AnswerFooter = {
    "",
    "  Enter, Down or Right  accept the value shown and move to the next field",
    "  Up or Left            go back to the previous field",
    "  Escape                leaves Korvex for the directory you started it in",
    "  F5                    starts the search",
};

// Copies the page's own lines first and the footer's after them, so that the page is one vector
// pagesFrom can span. Only string_views are copied; their text stays in the string literals, which
// last as long as the program. A page is shown from row 0 and the prompt stands on row 23, so own
// lines and footer together may come to 23 at most.
Lines joined(std::initializer_list<std::string_view> own, const Lines &footer) {
    Lines lines(own);
    lines.insert(lines.end(), footer.begin(), footer.end());
    return lines;
}

// This page is full: 13 own lines and the 10 of EditingFooter make 23, rows 0 to 22, and one line
// more would be overwritten by the prompt. The variables of this file are initialised in the order
// of their definitions, so both footers must stay above the pages that join them.
const Lines Exclusions = joined(
    {
        "Exclusions",
        "",
        "Type up to 64 characters of file types (extensions) to leave out of the",
        "search, each of at most 3 characters, separated by blanks or commas. A *",
        "after one or two characters stands for any ending. For example:",
        "",
        "    EXE OBJ BIN DLL GIF A1* C* RPT",
        "",
        "leaves out .EXE, .OBJ, .BIN, .DLL, .GIF and .RPT files and every type that",
        "begins with A1 or with C. For a longer list type | and the name of an",
        "exclusion file, such as |C:\\NOTYPES.TXT: a text file that lists any number",
        "of types separated by blanks, commas or line ends. See the documentation",
        "(F2) for more.",
    },
    EditingFooter);

// The titles count the pages in plain text and nothing checks them: a further page means editing
// both titles, the list in topics() and the rules in stepAfter. In the example, NOTES takes its
// drive from the first item and its N indicator from C:\MAIL. A backslash is doubled in the source
// and shown once.
const Lines DirectoriesOne = {
    "Directories - Page 1 of 2",
    "",
    "Korvex searches the drives and directories typed here. At first the field",
    "holds the directory you started in, followed by <N>: that directory alone.",
    "Change the N to Y (<Y>) to search its subdirectories too, and back to N to",
    "switch them off again. F4 brings back the values of the last search (before",
    "the first one: the start directory).",
    "",
    "A drive is a directory of this computer: C: is your home directory and Z:",
    "is the root /, unless Korvex was started with --drive options.",
    "",
    "Up to 123 characters of drives, directories and indicators may be typed,",
    "separated by blanks or commas, for example",
    "",
    "    C:\\PROJECTS<Y> C:\\MAIL<N>,NOTES",
    "",
    "The drive is needed only in the first item: the next ones are on the same",
    "drive, and an item without <Y> or <N> keeps the indicator of the one before,",
    "so NOTES above is C:\\NOTES without its subdirectories. Instead of items,",
    "type | and the name of a list file, such as |C:\\DIRS.LST: a text file of",
    "directories separated by blanks, commas or line ends.",
};

// The blank line given here and the one that opens EditingFooter leave two empty rows under the
// title, so the heading of the editing keys stands on row 3. The page comes to 2 + 10 = 12 lines.
const Lines DirectoriesTwo = joined({"Directories - Page 2 of 2", ""}, EditingFooter);

// Full as well, with 13 + 10 = 23 lines: a new line needs another one taken out. The example holds
// four patterns, separated by blanks and a comma, and the sentence below it explains them in the
// same order, so the two must be changed together.
const Lines Files = joined(
    {
        "Files",
        "",
        "The names of the files to look for. The default, *.*, selects all files;",
        "Ctrl-T on the first character clears the field. Type up to 24 patterns",
        "separated by commas or blanks: ? stands for any one character, * for the",
        "rest of the name or of the extension. For example:",
        "",
        "    S*.doc *.txt,*. *.lst",
        "",
        "selects the .DOC files whose names begin with S, every .TXT file, every",
        "file without an extension and every .LST file. Names are compared in",
        "capitals, in their 8.3 form: a longer Linux name is shown and matched",
        "under a short alias such as PROJ~K3F.",
    },
    EditingFooter);

// There is no room for the footer on this page: 16 + 10 = 26 lines is more than the 23 rows above
// the prompt. The editing keys therefore stand on StringsTwo.
const Lines StringsOne = {
    "Search Strings - Page 1 of 2",
    "",
    "Type a string in Search string #1 to select only the files that contain",
    "it; type another in Search string #2 to look for two strings at once. The",
    "options under each string say how it is matched (F1 on each option tells",
    "more). Leave string #1 empty to select files by their names alone: the",
    "cursor then skips to Date?.",
    "",
    "In the viewer, the lines that hold string #1 and the lines that hold",
    "string #2 are shown in two different colours, and the first page shown is",
    "the one with the first hit.",
    "",
    "The content search is meant for text files. It reads every file it tests,",
    "so it takes longer than a search by name alone: limit the directories, the",
    "file types, the dates and the sizes as far as you can. Those tests use",
    "only the directory entries, and a file that fails them is never opened.",
};

// The second page of topic 4 has another prompt than the first: promptOf answers Paging for page 0
// and ReturnToMenu for this one. PageUp still leads back to the first page, and every other key
// closes the help.
const Lines StringsTwo = joined({"Search Strings - Page 2 of 2", ""}, EditingFooter);

// The last lines try the four letters on the same three words, in the order of the list above
// them: W finds one of the words, C all three, S and E two each. With 15 + 5 = 20 lines, three
// rows are still free.
const Lines WordOptions = joined(
    {
        "Word Options",
        "",
        "How the search string must stand in the text:",
        "",
        "  W  whole words only",
        "  C  words containing the string anywhere (the default)",
        "  S  words starting with the string",
        "  E  words ending with the string",
        "",
        "Any other letter becomes C. For example, with the string and:",
        "",
        "  W finds and, but not andrew or brand",
        "  C finds and, andrew and brand",
        "  S finds and and andrew, but not brand",
        "  E finds and and brand, but not andrew",
    },
    AnswerFooter);

// The letter that replaces a wrong answer is the default the page names: Y here, N for Skip Spaces
// and Select Both Strings, C for the word options. These texts are plain literals, not tied to the
// code that applies the defaults, so a changed default has to be changed here by hand.
const Lines IgnoreCase = joined(
    {
        "Ignore Case",
        "",
        "  Y  (the default) capitals and small letters match each other: error",
        "     also finds Error and ERROR",
        "  N  the string must match exactly as typed",
        "",
        "Any other value becomes Y.",
    },
    AnswerFooter);

// Shown as page 0 of topic 7: continue leads to SkipSpacesTwo, PageUp shows this page again and
// Escape closes the help.
const Lines SkipSpacesOne = {
    "Skip Spaces - Page 1 of 2",
    "",
    "  N  (the default) blanks must match as typed",
    "  Y  blanks, tabs, carriage returns and line feeds are skipped while the",
    "     string is compared, so it is found however it is spaced, even when it",
    "     runs over the end of a line: thisword then also finds this word, and",
    "     a line that ends with this followed by a line that starts with word.",
    "",
    "When a hit runs over a line end, the viewer highlights only its first line.",
    "In a rare case the line before the hit is highlighted as well.",
    "",
    "Any other value becomes N.",
};

// The title is the only line of its own, because AnswerFooter begins with a blank one: 1 + 5 = 6
// lines, with the first key on row 2.
const Lines SkipSpacesTwo = joined({"Skip Spaces - Page 2 of 2"}, AnswerFooter);

// Topic 8 has no case in stepAfter and falls to the default, where any answer closes the help. A
// second page added in topics() would not be reached until the topic got a case there; the same
// holds for the other one-page topics.
const Lines BothStrings = joined(
    {
        "Select Both Strings",
        "",
        "When two search strings are given:",
        "",
        "  N  (the default) selects the files that contain either string",
        "  Y  selects only the files that contain both strings",
        "",
        "Any other value becomes N.",
    },
    AnswerFooter);

// No footer is joined, since the page lists the keys of its own field, where N, T and Y act on the
// range. By the century rule it gives, the presets 80 01 01 and 00 12 31 mean January 1, 1980 and
// December 31, 2000.
const Lines Dates = {
    "Dates",
    "",
    "Date? limits the search to files of a date range (a file's date is the",
    "time it was last modified).",
    "",
    "  Enter, Down or Right  keep the range shown and go on to Size?",
    "  N                     deletes the range",
    "  T                     selects the files dated today",
    "  Y                     starts a new range: the first option, Between,",
    "                        changes colour; the arrows move among Between,",
    "                        After, Before and On, and Enter picks one",
    "",
    "Between shows two date fields, preset to 80 01 01 and 00 12 31; the others",
    "show one. Type each date in Year Month Day order, two digits each (80 to",
    "99 are 1980 to 1999, 00 to 79 are 2000 to 2079). A complete date is shown",
    "as the month's name, the day and the year, such as March 07 2003. Between",
    "includes both of its days. Escape in the list of options cancels the range.",
};

// The two limits for a typed size come to the same width: 12,345,678 has 8 digits and 2 commas,
// which makes 10 characters, as many as 10 plain digits. The example 1,048,576 takes 9.
const Lines Sizes = {
    "Sizes",
    "",
    "Size? limits the search to files of a size range, in bytes, the same way:",
    "",
    "  Enter, Down or Right  keep the range shown and go on",
    "  N                     deletes the range",
    "  Y                     starts a new range: the arrows move among Between,",
    "                        Greater, Less and Equal, and Enter picks one",
    "",
    "Between shows two fields, the others one. Type up to 10 digits, or 8 digits",
    "with commas: 1048576 and 1,048,576 are the same size. Between includes both",
    "of its bounds; Greater and Less leave out the size typed.",
    "",
    "A range chosen for an earlier search stays in effect until it is changed.",
    "Any value other than N or Y becomes N.",
};

// Page 0 of topic 13. PageUp on any of the four pages leads here, not to the page before, because
// functionKeysStep answers page 0 for it.
const Lines KeysOne = {
    "Function and CTRL Keys - page 1 of 4",
    "",
    "  F1   help for the field the cursor is on; in a catalog and in the viewer,",
    "       help for that screen",
    "  F2   shows this program's documentation, Korvex.DOC, in the viewer",
    "  F3   resets all fields: the root directory of the drive with its",
    "       subdirectories, all files, and no strings, dates or sizes",
    "  F4   restores the values of the last search",
    "  F5   searches for the files. While it works Korvex shows its progress:",
    "       the name of each directory it enters, a dot for each file it tests",
    "       and an F for each file it finds. The files of each directory are",
    "       sorted, and the catalog of the files found is shown page by page",
    "       while the search waits.",
};

const Lines KeysTwo = {
    "Function and CTRL Keys - page 2 of 4",
    "",
    "  I        during a search: interrupts it and shows the files found so far;",
    "           PageDown then goes on with the search, Escape returns to the menu",
    "  Escape   during a search: stops it and returns to the menu",
    "  Alt-F5   the sort options, asked on the bottom row:",
    "             0  no sort (directory order)",
    "             1  by name (the default)",
    "             2  by extension",
    "             3  by date",
    "             4  by size",
    "           Any other number leaves the option as it was. Reverse? Y turns",
    "           the order round, N keeps it. Files of the same extension, date",
    "           or size are listed by name from A to Z; only option 1 reversed",
    "           lists the names from Z to A. Sorting starts again with each",
    "           subdirectory: the files of one directory are sorted among",
    "           themselves.",
};

const Lines KeysThree = {
    "Function and CTRL Keys - page 3 of 4",
    "",
    "  F6       searches like F5 but lists the directories that hold selected",
    "           files, each with the number of its files and their total size",
    "  PageDown shows the next page of a catalog, or lets the search go on",
    "  PageUp   shows the page before; up to 20 pages are kept",
    "  Home     shows the first page kept, End the last",
    "  Enter    on a line of the directory list: returns to the menu with that",
    "           directory in the Drives\\Directories field",
    "  F10      leaves Korvex in the directory under the pointer (the shell",
    "           function of the documentation makes your shell change into it)",
    "  Ctrl-F7  on the menu: the viewer's buffer size, 8K or 32K",
};

// LastPage in functionKeysStep is 3, the index of this page. Continue does not close the help at
// once here: the page stays until one more key is pressed. A fifth page would stay unreachable
// until LastPage is raised, and the four titles would need the new count.
const Lines KeysFour = {
    "Function and CTRL Keys - page 4 of 4",
    "",
    "  F8       cycles the four colour combinations of the menu, the catalogs",
    "           and the viewer",
    "  F9       in the viewer: shows the hit lines by their background or by",
    "           their foreground colour",
    "  Alt-P    sets up to ten editors, word processors or viewers by number",
    "           (0 to 9) and name; give the full path (/usr/bin/vim, or a drive",
    "           path) of a program that is not on your PATH",
    "",
    "In the file list:",
    "  L        lists the file in the viewer (Enter does the same)",
    "  P digit  hands the file to that program; P then D shows the programs",
    "  A        opens the file in your editor ($VISUAL or $EDITOR, else editor,",
    "           nano or vi)",
    "  E        hands the file to program 0",
    "  V        shows the file in your pager, the Quick View ($PAGER, else less)",
    "",
    "The settings are kept in ~/.config/korvex/korvex.ini ($XDG_CONFIG_HOME).",
};

// Page 0 of topic 20, which the viewer opens on F1. Unlike topic 13, this topic goes back one page
// at a time: PageUp on the third page shows the second.
const Lines DisplayOne = {
    "Display - Page 1 of 3",
    "",
    "The viewer is meant for text files. The lines that hold the search strings",
    "are coloured.",
    "",
    "  Up, Down          one line",
    "  PageUp, PageDown  one page of 23 lines",
    "  Home, End         the start and the end of the file",
    "  Right, Left       one column further to the right, or back to the left",
    "  Tab, Shift-Tab    8 columns to the right, or back to the left",
    "  0                 back to column 0",
    "  7                 removes the high bit of every character (for the files",
    "                    of word processors that set it)",
    "  8                 restores the high bit",
    "  Enter             back to the first line",
    "  Q or Escape       returns to the file list",
};

// The only page of this topic from which continue and PageUp lead to two different other pages:
// index 2 and index 0.
const Lines DisplayTwo = {
    "Display - Page 2 of 3",
    "",
    "  \\       starts a find: type a string on the bottom row, then answer",
    "           Word? (W, C, S or E), Case? (Y ignores case), Spaces? (Y skips",
    "           blanks and line ends) and Go Top? (Y searches from the first",
    "           line, N from the page shown). Escape on the string leaves the",
    "           find line without a string. The lines that hold the find",
    "           string are shown in yellow or in red, by the colour scheme.",
    "  Space    shows the next hit",
    "  N        shows and searches the new string only",
    "  O        shows and searches the original strings of the menu only",
    "  B        shows and searches both",
    "",
    "The find string stays in effect for the files viewed later, until another",
    "is typed or the menu is shown again.",
};

// Continue closes the help here, because displayStep goes on to page 2 from index 1 alone. A
// fourth page would need that condition changed.
const Lines DisplayThree = {
    "Display - Page 3 of 3",
    "",
    "Leaving the catalogs:",
    "",
    "  F10      leaves Korvex in the directory pointed to",
    "  Escape   in the file list, and Enter in the directory list, return to the",
    "           menu with all values kept, ready to be changed for the next",
    "           search",
    "",
    "On the menu:",
    "  Date?, Size?  N clears a range, Y starts a new one",
    "  F3            resets all fields",
    "  F4            restores the values of the last search",
};

// The catalogs open this page as topic 30. It covers both kinds of list in 20 lines, which leaves
// three rows before the prompt; text beyond that would need a second page and a case for topic 30
// in stepAfter.
const Lines Catalogs = {
    "Catalogs",
    "",
    "In the file list the pointer (the arrow at the left) marks a file:",
    "  Up, Down   move the pointer",
    "  Enter, L   view the file; W views it with its long lines wrapped",
    "  D          deletes the file, after asking; a deleted file is gone for good",
    "  C, M       copy or move the file to another directory",
    "  P, A, E, V hand the file to a program (Alt-P on the menu sets them up)",
    "  Escape     returns to the menu",
    "  F10        leaves Korvex in the file's directory",
    "In the directory list (F6) the pointer marks a directory:",
    "  Enter      returns to the menu with that directory in the",
    "             Drives\\Directories field, ready for F5 or F6",
    "  D          removes the directory if it is empty",
    "  F10        leaves Korvex in that directory",
    "In both:",
    "  PageDown   lets the search go on, or shows the next page kept",
    "  PageUp     shows the page before (up to 20 pages are kept); Home the",
    "             first, End the last",
    "  F8         other colours; Alt-F5 sort options for the directories to come",
};

// Takes pointers because an initializer_list holds copies of its elements: with Lines passed by
// value, the spans would refer to vectors that are gone after the call. A HelpPage is only a view,
// so the Lines behind it must outlive it and never be resized; the const variables above meet both
// conditions. The order of the arguments becomes the page index that stepAfter works with.
std::vector<HelpPage> pagesFrom(std::initializer_list<const Lines *> pages) {
    std::vector<HelpPage> result;
    for (const Lines *page : pages)
        result.push_back(HelpPage{std::span<const std::string_view>(*page)});
    return result;
}

// Ties a topic number to its pages. The same number selects the prompt and the paging rules in
// HelpPaging.cpp, so a change to a number or to the count of pages has to be made in both places.
struct Topic {
    int number;
    std::vector<HelpPage> pages;
};

// The table is built at the first call and kept until the program ends, which lets pagesOf hand
// out views of it. The first call must come after the page variables above are initialised:
// pagesFrom records the address and length each vector has at that moment.
const std::vector<Topic> &topics() {
    // The order of the entries does not matter to the lookup, and gaps are allowed: 11 and 12
    // simply have no help. Of two entries with the same number, only the first would be found.
    static const std::vector<Topic> all = {
        {1, pagesFrom({&Exclusions})},
        {2, pagesFrom({&DirectoriesOne, &DirectoriesTwo})},
        {3, pagesFrom({&Files})},
        {4, pagesFrom({&StringsOne, &StringsTwo})},
        {5, pagesFrom({&WordOptions})},
        {6, pagesFrom({&IgnoreCase})},
        {7, pagesFrom({&SkipSpacesOne, &SkipSpacesTwo})},
        {8, pagesFrom({&BothStrings})},
        {9, pagesFrom({&Dates})},
        {10, pagesFrom({&Sizes})},
        {13, pagesFrom({&KeysOne, &KeysTwo, &KeysThree, &KeysFour})},
        {20, pagesFrom({&DisplayOne, &DisplayTwo, &DisplayThree})},
        {30, pagesFrom({&Catalogs})},
    };
    return all;
}

} // namespace

std::span<const HelpPage> pagesOf(int topic) {
    // The loop variable has to be a reference. The span returned points into the pages of the
    // static table; taken from a copy of the Topic, it would refer to a vector destroyed on
    // return.
    for (const Topic &t : topics())
        if (t.number == topic)
            return t.pages;
    // An empty span stands for an unknown topic. showHelp tests for it before it shows page 0 and
    // returns without touching the screen.
    return {};
}

std::size_t centringBlanks(std::string_view title) {
    // The test keeps the unsigned subtraction from wrapping round to a huge count when a title is
    // longer than the limit; such a title starts at column 0. The division rounds down, so an odd
    // remainder puts the extra blank on the right: 69 free columns give 34 blanks before the title
    // and leave 35 after it.
    return title.size() >= LineWidthLimit ? 0 : (LineWidthLimit - title.size()) / 2;
}

} // namespace help
