// Reading and writing Korvex.INI. The file is a fixed image of key=value lines; every
// single-character value is validated and falls back to its default, and processor
// values are found again after short hand-edited ones. The file is always named by
// its full DOS path on the start drive, so no drive's current directory moves.
#include "shell/Settings.hpp"

#include "console/Colours.hpp"
#include "console/SettingsImage.hpp"
#include "platform/Files.hpp"
#include "shell/StartLocation.hpp"

#include <algorithm>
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

bool writeImage(platform::DosHandle handle) {
    if (!platform::seekFile(handle, 0, platform::SeekOrigin::Start))
        return false;
    return platform::writeFile(handle, console::SettingsImage).ok();
}

// The file's bytes; creates it with the built-in image when it does not exist. Any
// other failure to open leaves the file alone: a file that exists is never replaced.
std::optional<std::vector<std::uint8_t>> readOrCreateSettingsFile() {
    const std::string path = settingsFilePath();
    auto handle = platform::openFile(path, platform::OpenMode::ReadWrite);
    if (!handle) {
        if (handle.error() != platform::DosError::FileNotFound)
            return std::nullopt;
        auto created = platform::createFile(path);
        if (!created)
            return std::nullopt;
        (void)writeImage(*created);
        (void)platform::closeFile(*created);
        handle = platform::openFile(path, platform::OpenMode::ReadWrite);
        if (!handle)
            return std::nullopt;
    }
    auto bytes = readFirstBlock(*handle);
    (void)platform::closeFile(*handle);
    return bytes;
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
    std::string path(1, Start.driveLetter);
    path += ":\\Korvex.INI";
    return path;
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
    auto handle = platform::openFile(settingsFilePath(), platform::OpenMode::ReadWrite);
    if (!handle)
        return;
    (void)writeImage(*handle);
    (void)platform::closeFile(*handle);
}

} // namespace shell
