// Loading list files; see ListFile.hpp.
#include "search/ListFile.hpp"

#include "catalog/CatalogPrint.hpp"
#include "console/Colours.hpp"
#include "console/Keyboard.hpp"
#include "console/ProgramFlags.hpp"
#include "console/Screen.hpp"
#include "platform/DosTypes.hpp"
#include "platform/Files.hpp"
#include "search/DirectoryItems.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace search {

namespace {

constexpr std::size_t AlertWidth = 78;
constexpr std::size_t ReadChunk = 16384;

std::string hostLookupName(std::string_view fileName, std::string_view startLocation) {
    const bool hasDrive = fileName.size() >= 2 && fileName[1] == ':';
    const bool fromRoot = !fileName.empty() && fileName[0] == '\\';
    if (hasDrive || fromRoot || startLocation.empty())
        return std::string(fileName);
    std::string path(startLocation);
    if (path.back() != '\\')
        path.push_back('\\');
    path += fileName;
    return path;
}

// A name that holds a blank names no file: DOS names hold none, and neither do the
// long names that a typed path may use. The text from the last backslash before the
// blank on is then one name (a backslash after the blank is part of it, not a
// directory on the way), so such a name is not found; only the directories before it
// are looked up, and one of them missing is a path not found. Nothing when the name
// holds no blank.
std::optional<platform::DosError> nameWithBlankError(std::string_view path) {
    const std::size_t blank = path.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::size_t slash = path.rfind('\\', blank);
    std::string directory;
    if (slash != std::string_view::npos) {
        directory = std::string(path.substr(0, slash));
        if (directory.empty() || directory.back() == ':')
            directory.push_back('\\'); // the root
    } else if (path.size() >= 2 && path[1] == ':') {
        directory = std::string(path.substr(0, 2));
    }
    if (directory.empty())
        return platform::DosError::FileNotFound;
    const auto attribute = platform::fileAttribute(directory);
    if (!attribute) {
        return attribute.error() == platform::DosError::FileNotFound
                   ? platform::DosError::PathNotFound
                   : attribute.error();
    }
    if ((*attribute & platform::Attribute::Directory) == 0)
        return platform::DosError::PathNotFound;
    return platform::DosError::FileNotFound;
}

// A printed catalog has no screen and nobody to press the key: the alert goes to
// standard output with the catalog, and the run fails at once as it would after the key.
void showAlert(const std::string &line) {
    if (console::PrintCatalog) {
        const std::size_t end = line.find_last_not_of(' ');
        catalog::printLines({line.substr(0, end == std::string::npos ? 0 : end + 1)});
        return;
    }
    console::Screen::setCursor(console::Row{24}, console::Column{0});
    const std::uint8_t saved = console::Screen::attribute;
    console::Screen::attribute = console::FixedAttribute::Alert;
    console::Screen::lineBreak = false;
    console::Screen::writeMessage(line);
    console::Screen::attribute = saved;
    (void)console::Keyboard::read();
}

} // namespace

std::string listFileMessage(std::string_view fileName, platform::DosError error) {
    std::string line;
    switch (error) {
    case platform::DosError::FileNotFound:
        line = std::string(fileName) + " not Found - Press any key to continue";
        break;
    case platform::DosError::PathNotFound:
        line = " Illegal Path  - Press any key to continue";
        break;
    case platform::DosError::TooManyOpenFiles:
        line = " Too many files - Press any key to continue";
        break;
    default:
        line = " Unknown Error - Press any key to continue";
        break;
    }
    line.resize(AlertWidth, ' ');
    return line;
}

std::optional<std::string> loadListFile(std::string_view fileName, std::string_view startLocation) {
    const std::string path = hostLookupName(fileName, startLocation);
    if (const auto error = nameWithBlankError(path)) {
        showAlert(listFileMessage(fileName, *error));
        return std::nullopt;
    }
    auto handle = platform::openFile(path, platform::OpenMode::Read);
    if (!handle) {
        showAlert(listFileMessage(fileName, handle.error()));
        return std::nullopt;
    }
    std::vector<char> bytes;
    std::array<std::uint8_t, ReadChunk> chunk{};
    while (true) {
        auto count = platform::readFile(*handle, chunk);
        if (!count) {
            (void)platform::closeFile(*handle);
            showAlert(listFileMessage(fileName, count.error()));
            return std::nullopt;
        }
        if (*count == 0)
            break;
        bytes.insert(bytes.end(), chunk.begin(),
                     chunk.begin() + static_cast<std::ptrdiff_t>(*count));
    }
    (void)platform::closeFile(*handle);
    return prepareListText(std::string_view(bytes.data(), bytes.size()));
}

} // namespace search
