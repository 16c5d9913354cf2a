// The values the browser produces for the actions on the line under its pointer, shared
// with the file actions, the processors, the viewer and the documentation display:
// the 8.3 name, its directory and its full path, each NUL-terminated and cleared
// before it is built, and the pointer's row on the page. They live from start-up to
// exit; the browser rebuilds them before every line action.
#pragma once

#include "catalog/CatalogPageStore.hpp"
#include "console/Geometry.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace catalog {

inline constexpr std::size_t FileNameLimit = 12;
inline constexpr std::size_t FilePathLimit = DirectoryTextLimit + 1 + FileNameLimit;

extern std::array<char, FileNameLimit + 1> CurrentFileName;       // "README.TXT"
extern std::array<char, DirectoryTextLimit + 1> PointerDirectory; // "C:\SRC"
extern std::array<char, FilePathLimit + 1> CurrentFilePath;       // "C:\SRC\README.TXT"

// The screen row of the pointer (0-23), kept across actions on the same page.
extern console::Row pointerRow;
// Whether the pointer glyph is on the screen; line actions do nothing while clear.
extern bool pointerShown;

std::string_view currentFileName();
std::string_view pointerDirectory();
std::string_view currentFilePath();
// Each clears its buffer and copies what fits (the rest is cut, never overrun).
void setCurrentFileName(std::string_view name);
void setPointerDirectory(std::string_view directory);
void setCurrentFilePath(std::string_view path);

// The catalog kind of the run (set by resetHistory).
CatalogKind catalogKind();
// Where the line on the pointer's row begins in the current page.
std::optional<std::size_t> pointerLineStart();

} // namespace catalog
