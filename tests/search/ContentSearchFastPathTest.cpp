// The block matcher's sixteen- and sixty-four-byte skipping against a byte-by-byte
// reading of the same rules, over random texts from a small alphabet (so that starts
// of matches, line feeds, blanks, tabs, Ctrl-Z and high-bit bytes are frequent) and
// long lines near the not-text limit; the simple scan both in its widest form (AVX2
// where the machine has it) and sixteen bytes a step.
#include "search/PatternMatcher.hpp"

#include "console/Utf8.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using search::ScanOutcome;

bool wordCharacter(int c) {
    c &= 0x7F;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// How the word options judge the bytes next to a match: an ASCII string on each byte's
// low seven bits, a string with characters from 0x80 up taking a well-formed UTF-8
// sequence as a letter too.
enum class Neighbours { Bytes, Utf8Letters };

// One block, one byte at a time, as the rules read. A character from 0x80 up matches
// either of its UTF-8 forms byte for byte, and a failed attempt resumes where the
// character that failed begins (for an ASCII string, the byte that differed).
ScanOutcome referenceScan(const search::PreparedPattern &p, const std::vector<std::uint8_t> &d,
                          std::size_t start, std::size_t end, Neighbours neighbours) {
    auto t7 = [&](std::size_t i) { return static_cast<std::uint8_t>(d[i] & 0x7F); };
    // 1: matches over `width` bytes, 0: differs, -1: the text ends inside it.
    auto fits = [&](std::size_t k, std::size_t q, std::size_t &width) {
        const search::Utf8Forms &f = p.utf8[k];
        if (f.length == 0) {
            width = 1;
            if (q >= d.size())
                return -1;
            std::uint8_t t = t7(q);
            const bool fold = p.ignoreCase && (k == 0 ? p.bytes[0] >= 0x41 : t >= 0x41);
            if (fold)
                t &= 0xDF;
            return t == p.bytes[k] ? 1 : 0;
        }
        width = f.length;
        bool prefix = false;
        for (const auto &form : {f.exact, f.other}) {
            std::size_t i = 0;
            while (i < f.length && q + i < d.size() && d[q + i] == form[i])
                ++i;
            if (i == f.length)
                return 1;
            prefix = prefix || q + i == d.size();
        }
        return prefix ? -1 : 0;
    };
    auto wellFormedAt = [&](std::size_t from, std::size_t length) {
        const auto s = console::decodeUtf8Sequence(
            std::span<const std::uint8_t>(d).subspan(from, std::min(length, d.size() - from)));
        return s && s->length == length;
    };
    auto letterBefore = [&](std::size_t pos) {
        if (pos == 0)
            return false;
        if (neighbours == Neighbours::Bytes)
            return wordCharacter(d[pos - 1]);
        for (std::size_t n = 2; n <= 4 && n <= pos; ++n)
            if (wellFormedAt(pos - n, n))
                return true;
        return wordCharacter(d[pos - 1]);
    };
    auto letterAfter = [&](std::size_t q) {
        if (q >= d.size())
            return false;
        if (neighbours == Neighbours::Bytes)
            return wordCharacter(d[q]);
        for (std::size_t n = 2; n <= 4; ++n)
            if (q + n <= d.size() && wellFormedAt(q, n))
                return true;
        return wordCharacter(d[q]);
    };
    int counter = 0;
    std::size_t pos = start;
    while (pos < end) {
        if (d[pos] == 0x1A)
            return ScanOutcome::NoHit;
        if (p.skipSpaces && (t7(pos) == ' ' || t7(pos) == '\t')) {
            ++counter;
            ++pos;
            continue;
        }
        counter += 2;
        if (counter >= 2000)
            return ScanOutcome::NotText;
        if (t7(pos) == '\n') {
            counter = 0;
            ++pos;
            continue;
        }
        std::size_t width = 0;
        const int first = fits(0, pos, width);
        if (first < 0)
            return ScanOutcome::NoHit;
        if (first == 0) {
            ++pos;
            continue;
        }
        std::size_t q = pos + width, k = 1;
        while (k < p.length) {
            if (q >= d.size())
                return ScanOutcome::NoHit;
            const std::uint8_t t = t7(q);
            if (p.skipSpaces && (t == ' ' || t == '\t' || t == '\r' || t == '\n')) {
                if (t == '\n')
                    counter = 0;
                ++q;
                continue;
            }
            const int next = fits(k, q, width);
            if (next < 0)
                return ScanOutcome::NoHit;
            if (next == 0)
                break;
            q += width;
            ++k;
        }
        if (k == p.length) {
            const bool starts = !letterBefore(pos);
            const bool ends = !letterAfter(q);
            bool pass = true;
            if (p.word == menu::WordOption::Start || p.word == menu::WordOption::Word)
                pass = pass && starts;
            if (p.word == menu::WordOption::End || p.word == menu::WordOption::Word)
                pass = pass && ends;
            if (pass)
                return ScanOutcome::Hit;
        }
        pos = q;
    }
    return ScanOutcome::NoHit;
}

// One of `texts` with any word option, either case rule, skipping blanks or not.
menu::SearchPattern randomPattern(std::mt19937 &random, const std::vector<const char *> &texts) {
    const std::vector<menu::WordOption> words = {menu::WordOption::Contains, menu::WordOption::Word,
                                                 menu::WordOption::Start, menu::WordOption::End};
    menu::SearchPattern pattern;
    menu::setText(pattern.text, texts[random() % texts.size()]);
    pattern.word = words[random() % words.size()];
    pattern.ignoreCase = random() % 2 == 0;
    pattern.skipSpaces = random() % 2 == 0;
    return pattern;
}

// Runs `body` with each form of the block scan.
template <class Body> void withEachScanWidth(Body body) {
    for (const search::ScanWidth width : {search::ScanWidth::Widest, search::ScanWidth::Sixteen}) {
        SCOPED_TRACE(width == search::ScanWidth::Widest ? "widest scan" : "sixteen bytes a step");
        search::setScanWidth(width);
        body();
    }
    search::setScanWidth(search::ScanWidth::Widest);
}

void agreesWithTheRulesOnRandomTexts() {
    std::mt19937 random(20261222);
    const std::string alphabet = "abAB  \t\n\r.x_\xE1\xC2\x8A"
                                 "0";
    const std::vector<const char *> patterns = {"ab", "aB a", "b",    "abba", "a b",
                                                "xx", "0a",   "ab0x", "Ax.B"};
    for (int round = 0; round < 3000; ++round) {
        // Mostly short lines; some rounds with long runs that approach the limit.
        const bool longLines = round % 4 == 0;
        std::vector<std::uint8_t> text(2048 + random() % 2048);
        for (auto &c : text) {
            if (longLines && random() % (round % 8 == 0 ? 64 : 8) != 0)
                c = 'q';
            else
                c = static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]);
        }
        if (round % 5 == 0)
            text[random() % text.size()] = 0x1A; // a Ctrl-Z somewhere
        const menu::SearchPattern pattern = randomPattern(random, patterns);
        const auto prepared = search::preparePattern(pattern);
        const search::BlockView view{text, 0, 2048, -1, search::MoreData::None};
        ASSERT_EQ(search::scanBlock(prepared, view),
                  referenceScan(prepared, text, 0, 2048, Neighbours::Bytes))
            << "round " << round << " pattern " << menu::textOf(pattern.text);
        // A block that ends with the text, unaligned, so that attempts run into its end.
        const std::size_t tail = text.size() - 2048;
        const search::BlockView last{text, tail, text.size(), -1, search::MoreData::None};
        ASSERT_EQ(search::scanBlock(prepared, last),
                  referenceScan(prepared, text, tail, text.size(), Neighbours::Bytes))
            << "round " << round << " last block, pattern " << menu::textOf(pattern.text);
    }
}

TEST(FastPath, AgreesWithTheByteByByteRulesOnRandomTexts) {
    withEachScanWidth(agreesWithTheRulesOnRandomTexts);
}

TEST(FastPath, WideStringsAgreeWithTheByteByByteRulesOnRandomTexts) {
    std::mt19937 random(20261224);
    // Pieces of text: UTF-8 of é, É, è, ö, ═, Thai ก, pieces of them, ASCII around them.
    const std::vector<std::string> pieces = {
        "\u00e9", "\u00c9", "\u00e8", "\u00f6", "\u2550", "\u0e01", "\xC3", "\xA9",
        "\x89",   "\xE2",   "\x95",   "a",      "A",      "b",      "K",    " ",
        "\t",     "\n",     "\r",     "x",      "_",      "0",      "\xE1"};
    const std::vector<const char *> patterns = {"\x82",
                                                "a\x82",
                                                "\x82"
                                                "b",
                                                "K\x94"
                                                "a",
                                                "\xCD",
                                                "a \x82",
                                                "\x82\x82",
                                                "\x90",
                                                "\x82\x8A",
                                                "\xCD\xCD",
                                                "b\x94",
                                                "\x94 a",
                                                "a\x82\x82"
                                                "b"};
    for (int round = 0; round < 3000; ++round) {
        const bool longLines = round % 4 == 0;
        std::vector<std::uint8_t> text;
        const std::size_t size = 2048 + random() % 2048;
        while (text.size() < size) {
            if (longLines && random() % (round % 8 == 0 ? 64 : 8) != 0) {
                text.push_back('q');
                continue;
            }
            const std::string &piece = pieces[random() % pieces.size()];
            text.insert(text.end(), piece.begin(), piece.end());
        }
        if (round % 5 == 0)
            text[random() % text.size()] = 0x1A;
        const menu::SearchPattern pattern = randomPattern(random, patterns);
        const auto prepared = search::preparePattern(pattern);
        ASSERT_TRUE(prepared.wide);
        const search::BlockView view{text, 0, 2048, -1, search::MoreData::None};
        ASSERT_EQ(search::scanBlock(prepared, view),
                  referenceScan(prepared, text, 0, 2048, Neighbours::Utf8Letters))
            << "round " << round;
        const std::size_t tail = text.size() - 2048;
        const search::BlockView last{text, tail, text.size(), -1, search::MoreData::None};
        ASSERT_EQ(search::scanBlock(prepared, last),
                  referenceScan(prepared, text, tail, text.size(), Neighbours::Utf8Letters))
            << "round " << round << " last block";
    }
}

void notTextLimitIsExact() {
    menu::SearchPattern pattern;
    menu::setText(pattern.text, "and");
    const auto prepared = search::preparePattern(pattern);
    auto scan = [&](const std::string &s) {
        const std::vector<std::uint8_t> text(s.begin(), s.end());
        return search::scanBlock(prepared, {text, 0, text.size(), -1, search::MoreData::None});
    };
    for (std::size_t shift = 0; shift < 130; ++shift) {
        const std::string lead = std::string(shift, 'y') + "\n";
        // The line feed as the 999th and the 1,000th character of its line.
        EXPECT_EQ(scan(lead + std::string(998, 'x') + "\nand"), ScanOutcome::Hit) << shift;
        EXPECT_EQ(scan(lead + std::string(999, 'x') + "\nand"), ScanOutcome::NotText) << shift;
        // The string's first character as the 999th and the 1,000th.
        EXPECT_EQ(scan(lead + std::string(998, 'x') + "and"), ScanOutcome::Hit) << shift;
        EXPECT_EQ(scan(lead + std::string(999, 'x') + "and"), ScanOutcome::NotText) << shift;
    }
}

// The 1,000th character since a line feed ends the scan, whichever of the skipping
// widths that line feed and that character fall in.
TEST(FastPath, NotTextLimitIsExactAtEveryAlignment) {
    withEachScanWidth(notTextLimitIsExact);
}

} // namespace
