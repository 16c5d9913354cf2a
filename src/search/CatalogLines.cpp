// Catalog line formats. Columns count from 0; see CatalogLines.hpp.
#include "search/CatalogLines.hpp"

#include "console/Cp437.hpp"
#include "console/Utf8.hpp"

#include <algorithm>
#include <cassert>

namespace search {

namespace {

constexpr std::array<std::string_view, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Where a totals-style line puts its figures; the two run kinds differ only here.
struct TotalsColumns {
    int countLast;
    int bytesLast;
    int asterisksFirst;
};
constexpr TotalsColumns FilesRunColumns{27, 50, 37};
constexpr TotalsColumns DirectoriesRunColumns{48, 71, 57};
constexpr std::string_view Asterisks = "*********************"; // 21

void putText(std::span<char> line, int column, std::string_view text) {
    // The last byte stays the terminator.
    const auto at = static_cast<std::size_t>(column);
    if (at + 1 >= line.size())
        return;
    const std::size_t count = std::min(text.size(), line.size() - 1 - at);
    std::copy_n(text.begin(), count, line.subspan(at, count).begin());
}

// A count that does not fit its columns is shown as asterisks over them.
void putCount(std::span<char> line, std::uint64_t value, int lastColumn, int firstColumn) {
    if (formatGrouped(line, value, lastColumn, firstColumn))
        return;
    for (int c = firstColumn; c <= lastColumn; ++c)
        line[static_cast<std::size_t>(c)] = '*';
}

// The last column a file line's host name may reach: a stored line holds 79 characters.
constexpr int HostNameLastColumn = 78;

// Whether a CP437 byte may stand inside a stored file line. The control bytes are
// codes there, not glyphs (NUL ends a line, CR a page), and a line-kind mark inside a
// line would be taken for one: a header mark would make the browser read a file's
// directory from the wrong line.
bool standsInLine(std::uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F)
        return false;
    return byte != static_cast<std::uint8_t>(LineMarkByte::File) &&
           byte != static_cast<std::uint8_t>(LineMarkByte::Header) &&
           byte != static_cast<std::uint8_t>(LineMarkByte::Totals) &&
           byte != static_cast<std::uint8_t>(LineMarkByte::FreeSpace);
}

// The host name in CP437 glyphs from `column` to the end of the line: each well-formed
// UTF-8 character as its glyph where CP437 has one, any other character and every
// byte that is not part of a well-formed sequence as '?'.
void putHostName(std::span<char> line, int column, std::string_view hostName) {
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t *>(hostName.data()), hostName.size());
    std::size_t i = 0;
    for (int at = column; at <= HostNameLastColumn && i < bytes.size(); ++at) {
        std::uint8_t glyph = bytes[i];
        std::size_t length = 1;
        if (glyph >= 0x80) {
            const auto sequence = console::decodeUtf8Sequence(bytes.subspan(i));
            glyph = '?';
            if (sequence) {
                length = sequence->length;
                glyph = console::unicodeToCp437(sequence->codePoint).value_or('?');
            }
        }
        line[static_cast<std::size_t>(at)] = static_cast<char>(standsInLine(glyph) ? glyph : '?');
        i += length;
    }
}

void putDigits2(std::span<char> out, std::size_t at, int value, char leadingZero) {
    out[at] = value >= 10 ? static_cast<char>('0' + value / 10) : leadingZero;
    out[at + 1] = static_cast<char>('0' + value % 10);
}

// The date and time columns of the last file line made on this thread. The files of a
// directory mostly share their date and often their minute: they are formatted once.
struct DateTimeText {
    std::uint16_t packedDate = 0;
    std::uint16_t packedMinute = 0; // the packed time without its seconds, which are not shown
    bool made = false;
    std::array<char, 11> date{};
    std::array<char, 6> time{};
};

const DateTimeText &dateTimeText(std::uint16_t packedDate, std::uint16_t packedTime) {
    thread_local DateTimeText last;
    if (!last.made || last.packedDate != packedDate) {
        last.date = formatDate(packedDate);
        last.packedDate = packedDate;
    }
    const auto minute = static_cast<std::uint16_t>(packedTime >> 5);
    if (!last.made || last.packedMinute != minute) {
        last.time = formatTime(packedTime);
        last.packedMinute = minute;
    }
    last.made = true;
    return last;
}

} // namespace

void blankLine(LineBuffer &line, int count) {
    assert(count >= 0 && count < static_cast<int>(line.size()));
    const auto n = static_cast<std::size_t>(count);
    std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(n), ' ');
    std::fill(line.begin() + static_cast<std::ptrdiff_t>(n), line.end(), '\0');
}

std::string_view lineText(const LineBuffer &line) {
    const auto end = std::find(line.begin(), line.end(), '\0');
    return {line.data(), static_cast<std::size_t>(end - line.begin())};
}

bool formatGrouped(std::span<char> line, std::uint64_t value, int lastColumn, int firstColumn) {
    // At most 20 digits and 6 commas.
    std::array<char, 27> text{};
    std::size_t length = 0;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            text[length++] = ',';
        text[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
        ++digits;
    } while (value != 0);
    const int width = static_cast<int>(length);
    if (lastColumn - width + 1 < firstColumn || lastColumn + 1 >= static_cast<int>(line.size()))
        return false;
    // text holds the number backwards: its first character is the last digit.
    for (std::size_t i = 0; i < length; ++i)
        line[static_cast<std::size_t>(lastColumn) - i] = text[i];
    return true;
}

int firstFreeColumn(std::span<const char> line, int lastColumn) {
    int c = lastColumn;
    while (c >= 1 && line[static_cast<std::size_t>(c)] == ' ')
        --c;
    return std::max(1, c + 2);
}

std::string_view monthName(int month) {
    if (month < 1 || month > 12)
        return "???";
    return MonthNames[static_cast<std::size_t>(month - 1)];
}

std::array<char, 11> formatDate(std::uint16_t packedDate) {
    const platform::DosDate d = platform::unpackDate(packedDate);
    std::array<char, 11> out{};
    out.fill(' ');
    const std::string_view month = monthName(d.month);
    std::copy(month.begin(), month.end(), out.begin());
    putDigits2(out, 4, d.day, ' ');
    int year = d.year;
    for (std::size_t i = 10; i >= 7; --i) {
        out[i] = static_cast<char>('0' + year % 10);
        year /= 10;
    }
    return out;
}

std::array<char, 6> formatTime(std::uint16_t packedTime) {
    const platform::DosTime t = platform::unpackTime(packedTime);
    std::array<char, 6> out{};
    const int hour = t.hours % 12 == 0 ? 12 : t.hours % 12;
    putDigits2(out, 0, hour, ' ');
    out[2] = ':';
    putDigits2(out, 3, t.minutes, '0');
    out[5] = t.hours < 12 ? 'a' : 'p';
    return out;
}

void formatFileLine(const FoundFile &file, LineBuffer &line) {
    blankLine(line, 79);
    line[0] = LineMarkByte::File;
    const std::string_view name = nameOf(file);
    const std::size_t dot = name.find('.');
    putText(line, 3, name.substr(0, std::min<std::size_t>(dot, 8)));
    if (dot != std::string_view::npos)
        putText(line, 12, name.substr(dot + 1, 3));
    putCount(line, file.size, 28, 16);
    const DateTimeText &when = dateTimeText(file.date, file.time);
    putText(line, 31, {when.date.data(), when.date.size()});
    putText(line, 44, {when.time.data(), when.time.size()});
    int column = 52;
    const auto word = [&](std::uint8_t bit, std::string_view text) {
        if ((file.attribute & bit) == 0)
            return;
        putText(line, column, text);
        column += static_cast<int>(text.size());
    };
    word(platform::Attribute::ReadOnly, "ReadOnly ");
    word(platform::Attribute::Hidden, "Hidden ");
    word(platform::Attribute::System, "System ");
    // An alias says little of the file it names: its real name follows the attributes.
    if (!file.hostName.empty())
        putHostName(line, column, file.hostName);
}

bool writeTotalsLine(LineBuffer &line, RunKind kind, std::uint32_t files, const ByteTotal &total,
                     ListEvery every) {
    const TotalsColumns columns = kind == RunKind::Files ? FilesRunColumns : DirectoriesRunColumns;
    if (kind == RunKind::Files) {
        if (files == 0 && every == ListEvery::Off)
            return false;
        line[0] = LineMarkByte::Totals;
    }
    // In a directory line the count may overwrite the path: its columns are fixed.
    const int countFirst = kind == RunKind::Files ? firstFreeColumn(line, columns.countLast) : 1;
    putCount(line, files, columns.countLast, countFirst);
    putText(line, columns.countLast + 1, files == 1 ? " file " : " files");
    const int bytesFirst =
        kind == RunKind::Files ? firstFreeColumn(line, columns.bytesLast) : columns.countLast + 8;
    if (!total.overflowed && formatGrouped(line, total.bytes, columns.bytesLast, bytesFirst)) {
        putText(line, columns.bytesLast + 1, " bytes");
    } else {
        putText(line, columns.asterisksFirst, Asterisks);
    }
    return line[0] != ' ';
}

void writeDirectoryCount(LineBuffer &line, std::uint32_t directories, ListEvery every) {
    if (directories == 0 && every == ListEvery::Off)
        return;
    line[0] = LineMarkByte::Totals;
    putCount(line, directories, 7, 1);
    putText(line, 8, directories == 1 ? " directory" : " directories");
}

void writeFreeSpaceLine(LineBuffer &line, std::uint64_t freeBytes) {
    blankLine(line, 78);
    line[0] = LineMarkByte::FreeSpace;
    putCount(line, freeBytes, 49, 1);
    putText(line, 50, " bytes free");
}

} // namespace search
