// The command tail and COMSPEC rules of a processor launch, as plain functions.
#include "catalog/ProcessorCommand.hpp"

#include "console/SettingsImage.hpp"
#include "platform/Launch.hpp"

#include <cassert>

namespace catalog {

namespace {

constexpr std::string_view EditCommand = "EDIT ";
constexpr std::string_view QuickViewCommand = "\\WINDOWS\\SYSTEM\\VIEWERS\\QUIKVIEW ";

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string_view entryText(std::size_t n) {
    const console::ProcessorCommand &entry = console::ProcessorTable[n];
    return {entry.data(), console::ProcessorWidth};
}

bool beginsWithDbase(std::string_view area) {
    constexpr std::string_view Dbase = "DBASE";
    if (area.size() < Dbase.size())
        return false;
    for (std::size_t i = 0; i < Dbase.size(); ++i) {
        if (upper(area[i]) != Dbase[i])
            return false;
    }
    return true;
}

} // namespace

std::string_view processorCommand(int number) {
    if (number >= 1 && number <= 9)
        return entryText(static_cast<std::size_t>(number));
    if (number == EditCommandNumber)
        return EditCommand;
    if (number == QuickViewCommandNumber)
        return QuickViewCommand;
    return entryText(0);
}

bool isBlankCommand(std::string_view command) {
    const std::string_view first = command.substr(0, console::ProcessorWidth);
    for (char c : first) {
        if (!platform::isWordBreak(c))
            return false;
    }
    return true;
}

std::optional<std::string> commandArea(std::string_view command, std::string_view filePath) {
    // The first word, found as the interpreter will find it: blanks before it are
    // passed over (else the file itself would become the program), and it ends at the
    // first byte the interpreter takes as a break between words.
    std::string area;
    std::size_t at = 0;
    while (at < command.size() && platform::isWordBreak(command[at]))
        ++at;
    while (at < command.size() && !platform::isWordBreak(command[at]))
        area.push_back(command[at++]);
    assert(!area.empty() && "a blank command launches nothing (isBlankCommand)");
    area += "  ";
    std::string_view path = filePath;
    if (beginsWithDbase(area)) {
        // The directory alone, up to and with its last backslash, wherever it lies.
        const std::size_t slash = path.rfind('\\');
        if (slash != std::string_view::npos)
            path = path.substr(0, slash + 1);
    }
    area += path;
    if (area.size() > CommandAreaWidth)
        return std::nullopt;
    area.resize(CommandAreaWidth, ' ');
    return area;
}

ComspecLookup findComspec(const std::vector<std::string> &environment) {
    constexpr std::string_view Name = "COMSPEC=";
    ComspecLookup lookup;
    for (const std::string &entry : environment) {
        if (std::string_view(entry).substr(0, Name.size()) != Name)
            continue;
        lookup.value = entry.substr(Name.size());
        lookup.state =
            lookup.value.size() >= ComspecLimit + 1 ? ComspecState::TooLong : ComspecState::Found;
        return lookup;
    }
    return lookup;
}

std::string_view launchErrorText(std::uint16_t code) {
    switch (code) {
    case 1:
        return " (invalid function)";
    case 2:
        return " (file not found)";
    case 3:
        return " (path not found)";
    case 4:
        return " (too many open files)";
    case 5:
        return " (access denied)";
    case 8:
        return " (not enough memory)";
    case 10:
        return " (bad environment)";
    case 11:
        return " (bad format)";
    default:
        return " (unknown error value)";
    }
}

} // namespace catalog
