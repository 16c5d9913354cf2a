// Screen dumps: the text form of the whole screen that key-script runs leave behind
// for tests. One dump is a heading ("@@ screen N: EVENT"), the cursor line, 25 rows
// of 80 glyphs framed by "|" (UTF-8, through the code-page table), and 25 rows of 160
// hex digits giving each cell's attribute.
//
// ScreenDumpFile appends dumps to one file and numbers them from 1 over the run; a
// file that cannot be written loses that dump and nothing else.
#pragma once

#include "console/Geometry.hpp"
#include "console/Screen.hpp"

#include <span>
#include <string>
#include <string_view>

namespace console {

std::string formatScreenDump(int number, std::string_view event, std::span<const Cell> cells,
                             Position cursor, CursorShape shape);

class ScreenDumpFile {
public:
    explicit ScreenDumpFile(std::string path) : path_(std::move(path)) {}
    // Appends a dump of the screen as it is now; a failed write (the disk is full)
    // ends Korvex with its reason on standard error and status 1, for a record that
    // stops short must not pass for a whole one.
    void dump(std::string_view event);
    int dumpsWritten() const { return count_; }

private:
    std::string path_;
    int count_ = 0;
    bool failed_ = false;
};

} // namespace console
