// Reading and writing Korvex.INI. The file is a fixed image of key=value lines; every
// single-character value is validated and falls back to its default, and processor
// values are found again after short hand-edited ones. The file and the old one on
// the start drive are always named by their full paths, so no drive's current
// directory moves.
#include "shell/Settings.hpp"

#include "console/Colours.hpp"
#include "console/ProgramFlags.hpp"
#include "console/SettingsImage.hpp"
#include "platform/Files.hpp"
#include "shell/StartLocation.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace shell {

namespace {

// At most this much of the file is read (the settings block).
constexpr std::size_t SettingsBlockSize = 16384;

bool endsValue(std::uint8_t c) {
    return c == '\r' || c == '\n';
}

int schemeOfDigit(std::uint8_t digit) {
    return (digit >= '0' && digit <= '3') ? digit - '0' : 0;
}

console::ProcessorCommand blankProcessor() {
    console::ProcessorCommand command{};
    std::fill_n(command.begin(), console::ProcessorWidth, ' ');
    command[console::ProcessorWidth] = '\0';
    return command;
}

// Processor values, each up to its CR or LF and cut at 53 characters; the next one
// starts six bytes after that CR or LF (past CR, LF and "EDn=").
void parseProcessors(std::span<const std::uint8_t> bytes, LoadedSettings &settings) {
    std::size_t position = console::SettingsOffset::processor(0);
    for (auto &command : settings.processors) {
        if (position >= bytes.size())
            return;
        std::size_t end = position;
        while (end < bytes.size() && !endsValue(bytes[end]))
            ++end;
        const std::size_t kept = std::min(end - position, console::ProcessorWidth);
        for (std::size_t i = 0; i < kept; ++i) {
            const std::uint8_t c = bytes[position + i];
            // A NUL would end the command early for every reader of the table.
            command[i] = c == '\0' ? ' ' : static_cast<char>(c);
        }
        if (end >= bytes.size())
            return;
        position = end + 6;
    }
}

// Reads the first block of an open file; a read error ends it with what was read.
std::vector<std::uint8_t> readFirstBlock(platform::DosHandle handle) {
    std::vector<std::uint8_t> bytes(SettingsBlockSize);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        auto count = platform::readFile(handle, std::span(bytes).subspan(filled));
        if (!count || *count == 0)
            break;
        filled += *count;
    }
    bytes.resize(filled);
    return bytes;
}

// The settings file lies outside every drive, under the user's configuration
// directory, so it is named and written by its host path.
std::optional<std::vector<std::uint8_t>> readHostFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(SettingsBlockSize);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The image over the start of the file; a file that does not exist is made (with its
// directory) only when asked.
enum class MakeFile { No, Yes };
bool writeImageTo(const std::filesystem::path &path, MakeFile make) {
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (error || (!exists && make == MakeFile::No))
        return false;
    if (exists) {
        // A file without its owner's write bit is read-only, for root too.
        const auto permissions = std::filesystem::status(path, error).permissions();
        if (error ||
            (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
            return false;
    } else {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return false;
    }
    std::fstream file(path, exists ? std::ios::binary | std::ios::in | std::ios::out
                                   : std::ios::binary | std::ios::out);
    if (!file)
        return false;
    file.seekp(0);
    file.write(reinterpret_cast<const char *>(console::SettingsImage.data()),
               static_cast<std::streamsize>(console::SettingsImage.size()));
    file.flush();
    return static_cast<bool>(file);
}

// The settings of a KORVEX.INI that an earlier version kept in the start drive's root.
std::optional<std::vector<std::uint8_t>> readOldSettingsFile() {
    std::string path(1, Start.driveLetter);
    path += ":\\Korvex.INI";
    auto handle = platform::openFile(path, platform::OpenMode::Read);
    if (!handle)
        return std::nullopt;
    auto bytes = readFirstBlock(*handle);
    (void)platform::closeFile(*handle);
    return bytes;
}

// Whether the next save makes the file: it was not there when the settings were read.
bool SaveMakesFile = false;

// The file's bytes; without one, the old file's, else the built-in image written as
// the new file (not by --print or --paths, which write nothing). A file that exists
// but cannot be read gives the defaults and is not made again.
std::optional<std::vector<std::uint8_t>> readOrCreateSettingsFile() {
    SaveMakesFile = false;
    const std::string path = settingsFilePath();
    if (path.empty())
        return std::nullopt;
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return readHostFile(path);
    if (error)
        return std::nullopt;
    if (auto old = readOldSettingsFile()) {
        SaveMakesFile = true;
        return old;
    }
    if (console::PrintCatalog)
        return std::nullopt;
    // The image is still the built-in one here.
    if (!writeImageTo(path, MakeFile::Yes))
        return std::nullopt;
    return readHostFile(path);
}

void putValuesInEffect(const LoadedSettings &settings) {
    console::ViewerBlockSize = settings.blockSize;
    console::Highlight = settings.highlight;
    console::ColourScheme = settings.scheme;
    console::ProcessorTable = settings.processors;
}

} // namespace

std::size_t blockSizeOfDigit(std::uint8_t digit) {
    switch (digit) {
    case '1':
    case '3':
        return 8192;
    case '4':
        return 16384;
    default:
        return 32768;
    }
}

LoadedSettings parseSettings(std::span<const std::uint8_t> bytes) {
    LoadedSettings settings;
    settings.processors.fill(blankProcessor());
    const auto at = [&](std::size_t position) -> std::optional<std::uint8_t> {
        if (position >= bytes.size())
            return std::nullopt;
        return bytes[position];
    };
    if (auto digit = at(console::SettingsOffset::BufferSize)) {
        settings.bufferDigit = *digit;
        settings.blockSize = blockSizeOfDigit(*digit);
    }
    if (auto letter = at(console::SettingsOffset::Highlight); letter && *letter == 'B')
        settings.highlight = console::HighlightMode::Background;
    if (auto digit = at(console::SettingsOffset::FirstScheme))
        settings.scheme = schemeOfDigit(*digit);
    if (auto digit = at(console::SettingsOffset::MenuScheme))
        settings.menuScheme = schemeOfDigit(*digit);
    if (auto digit = at(console::SettingsOffset::CatalogScheme))
        settings.catalogScheme = schemeOfDigit(*digit);
    parseProcessors(bytes, settings);
    return settings;
}

void copyProcessorsIntoImage(
    const std::array<console::ProcessorCommand, console::ProcessorCount> &processors,
    console::SettingsImageBytes &image) {
    for (std::size_t n = 0; n < console::ProcessorCount; ++n) {
        const std::size_t offset = console::SettingsOffset::processor(n);
        for (std::size_t i = 0; i < console::ProcessorWidth; ++i) {
            const char c = processors[n][i];
            image[offset + i] = c == '\0' ? std::uint8_t{' '} : static_cast<std::uint8_t>(c);
        }
    }
}

void putSettingsIntoImage(const LoadedSettings &settings, console::SettingsImageBytes &image) {
    image[console::SettingsOffset::BufferSize] = settings.bufferDigit;
    image[console::SettingsOffset::Highlight] =
        settings.highlight == console::HighlightMode::Background ? 'B' : 'F';
    image[console::SettingsOffset::FirstScheme] = static_cast<std::uint8_t>('0' + settings.scheme);
    copyProcessorsIntoImage(settings.processors, image);
}

std::string settingsFilePath() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::string directory;
    // Only an absolute directory counts: a relative one would name another file in
    // every directory Korvex is started from.
    if (config != nullptr && *config == '/') {
        directory = config;
    } else {
        const char *home = std::getenv("HOME");
        if (home == nullptr || *home == '\0')
            return {};
        directory = std::string(home) + "/.config";
    }
    return directory + "/korvex/korvex.ini";
}

void loadSettings() {
    console::SettingsImage = console::builtInSettingsImage();
    LoadedSettings defaults = parseSettings({});
    auto bytes = readOrCreateSettingsFile();
    if (!bytes) {
        putValuesInEffect(defaults);
        return;
    }
    const LoadedSettings loaded = parseSettings(*bytes);
    putValuesInEffect(loaded);
    putSettingsIntoImage(loaded, console::SettingsImage);
}

void saveSettings() {
    if (console::PrintCatalog)
        return;
    const std::string path = settingsFilePath();
    if (path.empty())
        return;
    if (writeImageTo(path, SaveMakesFile ? MakeFile::Yes : MakeFile::No))
        SaveMakesFile = false;
}

} // namespace shell
