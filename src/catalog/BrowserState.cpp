// The browser's shared values and their bounded setters.
#include "catalog/BrowserState.hpp"

#include <algorithm>

namespace catalog {

std::array<char, FileNameLimit + 1> CurrentFileName{};
std::array<char, DirectoryTextLimit + 1> PointerDirectory{};
std::array<char, FilePathLimit + 1> CurrentFilePath{};
console::Row pointerRow{0};
bool pointerShown = false;

namespace {

// Returns a view into the buffer, ending at the first NUL. The next set call changes what it
// shows, so a caller that needs the text longer must copy it.
template <std::size_t N> std::string_view textOf(const std::array<char, N> &buffer) {
    std::size_t n = 0;
    while (n < N && buffer[n] != '\0')
        ++n;
    return {buffer.data(), n};
}

// At most N - 1 characters are copied into the cleared buffer, so a NUL always remains: 13 bytes
// hold a 12-character name. The text must not be a view of the same buffer, since that is wiped
// first.
template <std::size_t N> void setText(std::array<char, N> &buffer, std::string_view text) {
    buffer.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), N - 1), buffer.begin());
}

} // namespace

std::string_view currentFileName() {
    return textOf(CurrentFileName);
}
std::string_view pointerDirectory() {
    return textOf(PointerDirectory);
}
std::string_view currentFilePath() {
    return textOf(CurrentFilePath);
}
void setCurrentFileName(std::string_view name) {
    setText(CurrentFileName, name);
}
void setPointerDirectory(std::string_view directory) {
    setText(PointerDirectory, directory);
}
void setCurrentFilePath(std::string_view path) {
    setText(CurrentFilePath, path);
}

CatalogKind catalogKind() {
    return ThePageStore.kind();
}
// Gives nothing when the page has fewer completed lines than the pointer's row needs.
std::optional<std::size_t> pointerLineStart() {
    return ThePageStore.lineStart(pointerRow);
}

} // namespace catalog
