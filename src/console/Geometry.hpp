// Screen coordinates and buffer offsets as distinct types, so that a row is never
// passed as a column nor a byte offset as a cell.
#pragma once

#include <compare>
#include <cstdint>

namespace console {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenBytes = ScreenRows * ScreenColumns * 2; // 4000

struct Row {
    int value = 0;
    friend auto operator<=>(Row, Row) = default;
};
struct Column {
    int value = 0;
    friend auto operator<=>(Column, Column) = default;
};
struct Position {
    Row row;
    Column column;
    friend bool operator==(Position, Position) = default;
};
// A byte offset into the 4000-byte screen buffer: (row * 80 + column) * 2.
struct CellOffset {
    int value = 0;
    friend auto operator<=>(CellOffset, CellOffset) = default;
};
constexpr CellOffset offsetOf(Row r, Column c) {
    return CellOffset{(r.value * ScreenColumns + c.value) * 2};
}

struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0;
    friend bool operator==(Cell, Cell) = default;
};

} // namespace console
