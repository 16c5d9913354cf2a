// Parsing the host command line. An argument that begins with "-" is an option until
// the first one that does not, or until "--"; everything after that is the DOS command
// tail, joined by single blanks. Options take their value as the next argument or
// after "=" ("--keys FILE", "--keys=FILE").
#include "shell/CommandLine.hpp"

#include <functional>

namespace shell {

namespace {

// Whether an option consumes a value. The parse loop refuses "=" after a Nothing option and
// fetches the next argument for a Value option that has no "=".
enum class Takes { Nothing, Value };

// Collects the result while the loop runs. Each method checks one value and either stores it in
// options or calls fail and leaves options as it was.
struct OptionParser {
    HostOptions options;
    std::optional<std::string> error;

    // Keeps the first message; a later failure does not replace it. The parse loop stops as soon
    // as error is set.
    void fail(std::string message) {
        if (!error)
            error = std::move(message);
    }

    void drive(std::string_view value) {
        auto mapping = platform::parseDriveOption(value);
        if (!mapping) {
            fail("malformed drive mapping '" + std::string(value) + "' (expected X:=PATH)");
            return;
        }
        // A letter may be mapped once, so "--drive X:=/a --drive X:=/b" fails at the second option
        // instead of letting one of the two win. The list is short enough for a plain scan.
        for (const auto &known : options.drives) {
            if (known.letter == mapping->letter) {
                fail("drive " + std::string(1, mapping->letter) + ": is mapped twice");
                return;
            }
        }
        options.drives.push_back(std::move(*mapping));
    }

    // Terminal, the start value, doubles as the sign that no script was given yet. A second script
    // is therefore refused whichever of the two options brings it, even when both name the same
    // file.
    void keys(KeySource source, std::string_view value) {
        if (options.keySource != KeySource::Terminal) {
            fail("only one key script may be given (--keys or --keys-text)");
            return;
        }
        options.keySource = source;
        options.keyScript = std::string(value);
    }

    void clock(std::string_view value) {
        auto at = platform::parseClockOption(value);
        if (!at) {
            fail("malformed clock '" + std::string(value) + "' (expected YYYY-MM-DDTHH:MM:SS)");
            return;
        }
        options.clock = *at;
    }

    // Reads the number digit by digit. Zero serves as the failure value, so an empty text, a stray
    // character, "0" and a number that is too large all end in the one message below.
    void jobs(std::string_view value) {
        unsigned count = 0;
        for (const char c : value) {
            // Testing count before it grows keeps it from overflowing on a long run of digits: it
            // is at most 256 when multiplied, so it reaches 2569 at the highest. "1000" leaves the
            // loop as 1000 and fails the range test below; "10000" stops here at its fifth digit.
            if (c < '0' || c > '9' || count > MaxJobs) {
                count = 0;
                break;
            }
            count = count * 10 + static_cast<unsigned>(c - '0');
        }
        if (count < 1 || count > MaxJobs) {
            fail("--jobs takes a number of threads from 1 to " + std::to_string(MaxJobs) +
                 ", not '" + std::string(value) + "'");
            return;
        }
        options.jobs = count;
    }

    // The option's name is passed in because two options share this check and the message has to
    // say which one lacks its file name. An empty value arrives from "--cwd-file=" or from an
    // empty argument.
    void fileName(std::string &into, std::string_view option, std::string_view value) {
        if (value.empty()) {
            fail(std::string(option) + " needs a file name");
            return;
        }
        into = std::string(value);
    }
};

// One row of the option tables: the exact name, whether a value follows, and what to do with it.
// For a Nothing option apply receives an empty value.
struct OptionRule {
    std::string_view name;
    Takes takes;
    std::function<void(OptionParser &, std::string_view)> apply;
};

// Built at the first call and not changed afterwards, so the pointers findOption returns into it
// stay valid.
const std::vector<OptionRule> &optionRules() {
    static const std::vector<OptionRule> rules = {
        {"--drive", Takes::Value, [](OptionParser &p, std::string_view v) { p.drive(v); }},
        {"--cwd-file", Takes::Value,
         [](OptionParser &p, std::string_view v) {
             p.fileName(p.options.cwdFile, "--cwd-file", v);
         }},
        {"--keys", Takes::Value,
         [](OptionParser &p, std::string_view v) {
             // The empty name is caught here because keys also serves --keys-text, where an empty
             // script text is passed on without complaint.
             if (v.empty())
                 p.fail("--keys needs a file name");
             else
                 p.keys(KeySource::ScriptFile, v);
         }},
        {"--keys-text", Takes::Value,
         [](OptionParser &p, std::string_view v) { p.keys(KeySource::ScriptText, v); }},
        {"--screen-out", Takes::Value,
         [](OptionParser &p, std::string_view v) {
             p.fileName(p.options.screenOut, "--screen-out", v);
         }},
        {"--clock", Takes::Value, [](OptionParser &p, std::string_view v) { p.clock(v); }},
        {"--key-test", Takes::Nothing,
         [](OptionParser &p, std::string_view) { p.options.keyTest = true; }},
        {"--jobs", Takes::Value, [](OptionParser &p, std::string_view v) { p.jobs(v); }},
        {"--print", Takes::Nothing,
         [](OptionParser &p, std::string_view) { p.options.print = true; }},
        {"--paths", Takes::Nothing,
         [](OptionParser &p, std::string_view) { p.options.paths = true; }},
        {"--null", Takes::Nothing,
         [](OptionParser &p, std::string_view) { p.options.nullEndsPath = true; }},
        {"--help", Takes::Nothing,
         [](OptionParser &p, std::string_view) { p.options.help = true; }},
        {"--version", Takes::Nothing,
         [](OptionParser &p, std::string_view) { p.options.version = true; }},
    };
    return rules;
}

// The menu's fields are kept in order and checked together once all are read.
const std::vector<OptionRule> &criteriaRules() {
    static const std::vector<OptionRule> rules = [] {
        std::vector<OptionRule> made;
        // The names are string literals, so the views captured by the lambdas stay valid for as
        // long as the table does.
        for (std::string_view name : {"--string", "--string2", "--both", "--word", "--exact-case",
                                      "--skip-spaces", "--exclude", "--date", "--size", "--dirs"}) {
            // The form comes from criteriaOptionForm, so that list and this one have to agree: a
            // name it does not know would be taken for an option without a value.
            const Takes takes = criteriaOptionForm(name) == CriteriaOptionForm::Value
                                    ? Takes::Value
                                    : Takes::Nothing;
            made.push_back({name, takes, [name](OptionParser &p, std::string_view v) {
                                // Nothing is checked at this point. The order is kept because
                                // --word, --exact-case and --skip-spaces apply to the string given
                                // before them.
                                p.options.criteria.push_back({std::string(name), std::string(v)});
                            }});
        }
        return made;
    }();
    return rules;
}

// Names must match in full, with no abbreviations and no folding of case. Null means that neither
// table has the name.
const OptionRule *findOption(std::string_view name) {
    for (const auto *rules : {&optionRules(), &criteriaRules()}) {
        for (const auto &rule : *rules) {
            if (rule.name == name)
                return &rule;
        }
    }
    return nullptr;
}

// Runs after all options are read, so "--null --paths" is as good as "--paths --null".
std::optional<std::string> checkOutputForms(const HostOptions &options) {
    if (options.print && options.paths)
        return std::string("--print and --paths cannot be given together");
    if (options.nullEndsPath && !options.paths)
        return std::string("--null goes with --paths");
    return std::nullopt;
}

// A lone "-" is not an option; it ends the options and becomes the first word of the command tail.
bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

} // namespace

// Works in three steps: options up to the first plain argument, checks that need all the options
// together, then the tail from wherever next stopped. --help and --version are merely recorded, so
// a bad option beside them still gives a UsageError.
ParsedCommandLine parseHostCommandLine(std::span<const std::string_view> arguments) {
    OptionParser parser;
    std::size_t next = 0;
    while (next < arguments.size() && !parser.error) {
        const std::string_view argument = arguments[next];
        // Has to come before isOption, which would accept "--" too and send it on to be refused as
        // unknown. Stepping over it keeps it out of the tail.
        if (argument == "--") {
            ++next;
            break;
        }
        if (!isOption(argument))
            break;
        ++next;
        // Splits at the first "=", so a value may contain more of them: "--drive=X:=/src" gives
        // the name "--drive" and the value "X:=/src". Without a "=" the name is the whole
        // argument.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const OptionRule *rule = findOption(name);
        if (rule == nullptr) {
            parser.fail("unknown option '" + std::string(name) + "'");
            break;
        }
        if (rule->takes == Takes::Nothing) {
            if (equals != std::string_view::npos) {
                parser.fail(std::string(name) + " takes no value");
                break;
            }
            rule->apply(parser, {});
            continue;
        }
        if (equals != std::string_view::npos) {
            rule->apply(parser, argument.substr(equals + 1));
            continue;
        }
        // next already stands behind the option here. The argument it points to is taken as the
        // value whatever it looks like, so "--exclude --print" excludes the text "--print".
        if (next == arguments.size()) {
            parser.fail(std::string(name) + " needs a value");
            break;
        }
        rule->apply(parser, arguments[next]);
        ++next;
    }
    if (parser.error)
        return UsageError{*parser.error};
    if (auto error = checkOutputForms(parser.options))
        return UsageError{*error};
    // A trial run on a throwaway Criteria turns a wrong field into a usage error now. The same
    // arguments are applied to the menu's own Criteria later, where applyCriteriaOptions asserts
    // that they cannot fail.
    menu::Criteria scratch;
    if (auto error = fillCriteria(parser.options.criteria, scratch))
        return UsageError{*error};

    std::string tail;
    for (; next < arguments.size(); ++next) {
        // The blank goes in front of each argument once the tail has text, so "Y" and "*.TXT"
        // become "Y *.TXT" with no blank at either end.
        if (!tail.empty())
            tail += ' ';
        tail += arguments[next];
    }
    // A tail that is too long is refused as a whole; cutting it could turn the last pattern into
    // one that matches other files.
    if (tail.size() > MaxCommandTail) {
        return UsageError{"the command tail has " + std::to_string(tail.size()) +
                          " characters; at most " + std::to_string(MaxCommandTail) +
                          " are allowed"};
    }
    parser.options.commandTail = std::move(tail);
    return parser.options;
}

// Written by hand, not built from the rule tables: an option added or changed there needs its
// lines here as well, and so do the year limits and the defaults named in the text.
std::string_view usageText() {
    return "Usage: korvex [OPTION]... [--] [Y] [PATTERN]...\n"
           "Find files by name, date, size and contents; browse, view, copy, move or\n"
           "delete them. A command tail (an optional Y for the subdirectories of the\n"
           "start directory, then file patterns) starts the first search at once.\n"
           "\n"
           "  --drive X:=PATH     map drive X: to the host directory PATH (repeatable;\n"
           "                      replaces the default table C:=$HOME, Z:=/)\n"
           "  --cwd-file FILE     on leaving, write the host path of the current\n"
           "                      directory into FILE\n"
           "  --keys FILE         read the keys from the key script FILE, no terminal\n"
           "  --keys-text TEXT    the same with the script given as TEXT\n"
           "  --screen-out FILE   append screen dumps to FILE\n"
           "  --clock TIME        the clock stands still at YYYY-MM-DDTHH:MM:SS\n"
           "  --key-test          show what each key press delivers\n"
           "  --jobs N            search with N threads (1: all on one; the default\n"
           "                      is chosen from the number of cores)\n"
           "  --print             write the catalog lines to standard output\n"
           "  --paths             write the host path of each file found (of each\n"
           "                      directory with --dirs), one per line\n"
           "  --null              with --paths, end each path with NUL (for xargs -0)\n"
           "  --help              show this text\n"
           "  --version           show the version\n"
           "\n"
           "The fields of the menu (with a command tail, --print or --paths the search\n"
           "starts at once, otherwise the menu opens with them filled in):\n"
           "  --string TEXT       search string #1\n"
           "  --string2 TEXT      search string #2 (a file holding either is selected)\n"
           "  --both              select only files holding both strings\n"
           "  --word W|C|S|E      word option of the string before it: whole word,\n"
           "                      contains (the default), start or end of a word\n"
           "  --exact-case        the string before it is matched in its own case\n"
           "  --skip-spaces       the string before it is found across blanks and line ends\n"
           "  --exclude TEXT      extensions to leave out (or |FILE, a list of them)\n"
           "  --date RANGE        FROM..TO (both days in), FROM.. (after), ..TO (before)\n"
           "                      or DAY; days as YYYY-MM-DD, 1980 to 2079\n"
           "  --size RANGE        MIN..MAX (both in), MIN.. (more than), ..MAX (less\n"
           "                      than) or N (exactly); in bytes\n"
           "  --dirs              list the directories that hold such files (F6)\n"
           "\n"
           "Exit status: 0 normal, 1 fatal error (a failed write among them), 2 usage\n"
           "error, 3 key script used up.\n";
}

} // namespace shell
