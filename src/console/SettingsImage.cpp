// The built-in settings image and the values in effect before the settings are
// loaded. The image is lines of key, "=", value and CR LF at fixed offsets, ten
// processor lines of 53-character values, and blanks up to 640 bytes.
#include "console/SettingsImage.hpp"

#include <algorithm>
#include <string_view>

namespace console {

namespace {

constexpr std::size_t FirstProcessorLine = 30;
constexpr std::size_t ProcessorLineLength = 59;

constexpr SettingsImageBytes makeBuiltInImage() {
    SettingsImageBytes image{};
    image.fill(' ');
    std::size_t at = 0;
    const auto put = [&](std::string_view text) {
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
        at += text.size();
    };
    put("BS=0\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n");
    for (std::size_t n = 0; n < ProcessorCount; ++n) {
        at = FirstProcessorLine + ProcessorLineLength * n;
        put("ED");
        put(std::string_view(&"0123456789"[n], 1));
        put("=");
        // The value stays blank (the image was filled with blanks), but processor 2.
        if (n == 2)
            put("DBASE");
        at = SettingsOffset::processor(n) + ProcessorWidth;
        put("\r\n");
    }
    return image;
}

constexpr std::array<ProcessorCommand, ProcessorCount> blankProcessors() {
    std::array<ProcessorCommand, ProcessorCount> table{};
    for (auto &command : table) {
        command.fill(' ');
        command[ProcessorWidth] = '\0';
    }
    return table;
}

} // namespace

SettingsImageBytes builtInSettingsImage() {
    return makeBuiltInImage();
}

// Constant-initialised, so that no other start-up code can see them unfilled.
constinit SettingsImageBytes SettingsImage = makeBuiltInImage();
constinit std::array<ProcessorCommand, ProcessorCount> ProcessorTable = blankProcessors();
std::size_t ViewerBlockSize = 32768;

} // namespace console
