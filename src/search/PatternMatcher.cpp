// The matcher's two scans. A line feed passed over inside a match attempt (skip
// spaces) starts the count of the not-text rule afresh, as a line feed examined by the
// scan does: otherwise every line that ends with the string's first letters would add
// to one count, and an ordinary text would be judged not text. Block mode skips runs of bytes that
// cannot start a match sixteen at a time (SSE2 where the machine has it), keeping the line counter
// of the not-text rule exact with bit counts; every position that could start a match, end the
// block or reach the counter's limit is judged one byte at a time by the rules.
#include "search/PatternMatcher.hpp"

#include "viewer/ViewBuffer.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace search {

namespace {

constexpr std::uint8_t CtrlZ = 0x1A;
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr int NotTextLimit = 2000; // two per character: 1,000 characters without a line feed

bool isWordCharacter(std::uint8_t t7) {
    return (t7 >= 'A' && t7 <= 'Z') || (t7 >= 'a' && t7 <= 'z') || (t7 >= '0' && t7 <= '9');
}
bool isBlankOrTab(std::uint8_t t7) {
    return t7 == ' ' || t7 == '\t';
}
// Inside a match, line ends are passed over as well.
bool isSkippedInside(std::uint8_t t7) {
    return isBlankOrTab(t7) || t7 == LineFeed || t7 == CarriageReturn;
}

// The case rule: at the first pattern position bit 5 is cleared when the pattern
// character is 0x41 or above, at later positions when the text character is.
struct Comparer {
    std::uint8_t first = 0;
    std::uint8_t firstMask = 0x7F;
    bool ignoreCase = false;

    explicit Comparer(const PreparedPattern &p)
        : first(p.bytes[0]), firstMask(p.ignoreCase && p.bytes[0] >= 0x41 ? 0x5F : 0x7F),
          ignoreCase(p.ignoreCase) {}
    bool matchesFirst(std::uint8_t c) const {
        return static_cast<std::uint8_t>(c & firstMask) == first;
    }
    bool matchesLater(std::uint8_t c, std::uint8_t p) const {
        std::uint8_t t = c & 0x7F;
        if (ignoreCase && t >= 0x41)
            t &= 0xDF;
        return t == p;
    }
};

// before / after: the neighbouring text bytes, -1 for a boundary.
bool passesWordOption(menu::WordOption word, int before, int after) {
    const bool startsWord =
        before < 0 || !isWordCharacter(static_cast<std::uint8_t>(before & 0x7F));
    const bool endsWord = after < 0 || !isWordCharacter(static_cast<std::uint8_t>(after & 0x7F));
    switch (word) {
    case menu::WordOption::Contains:
        return true;
    case menu::WordOption::End:
        return endsWord;
    case menu::WordOption::Start:
        return startsWord;
    case menu::WordOption::Word:
        return startsWord && endsWord;
    }
    return true;
}

#if defined(__SSE2__)
// The bits of a 16-bit mask, without a library call on machines built for plain SSE2.
int countBits(unsigned bits) {
    bits = bits - ((bits >> 1) & 0x5555u);
    bits = (bits & 0x3333u) + ((bits >> 2) & 0x3333u);
    bits = (bits + (bits >> 4)) & 0x0F0Fu;
    return static_cast<int>((bits + (bits >> 8)) & 0x1Fu);
}

// Passes over bytes that cannot start a match or end the block, sixteen at a time,
// keeping `counter` as the byte-by-byte rules would. Without skip spaces a first
// pattern character that is not followed by the second counts as an ordinary byte: its
// attempt would fail on the very next position, where the scan resumes anyway. Stops
// at the first byte that needs a judgement of its own, or answers NotText.
bool skipQuietRun(const PreparedPattern &p, const Comparer &cmp, std::span<const std::uint8_t> data,
                  std::size_t end, std::size_t &pos, int &counter) {
    const __m128i low7 = _mm_set1_epi8(0x7F);
    const __m128i lineFeed = _mm_set1_epi8(LineFeed);
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    const __m128i firstMask = _mm_set1_epi8(static_cast<char>(cmp.firstMask));
    const __m128i first = _mm_set1_epi8(static_cast<char>(cmp.first));
    const bool pairs = !p.skipSpaces && p.length >= 2;
    // A superset of the case rule for the second character: bit 5 is ignored outright.
    const std::uint8_t secondMask = p.ignoreCase ? 0x5F : 0x7F;
    const __m128i secondMaskV = _mm_set1_epi8(static_cast<char>(secondMask));
    const __m128i second = _mm_set1_epi8(static_cast<char>(p.bytes[1] & secondMask));
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    while (pos + 16 <= end) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&data[pos]));
        const __m128i t7 = _mm_and_si128(v, low7);
        __m128i starts = _mm_cmpeq_epi8(_mm_and_si128(v, firstMask), first);
        if (pairs && pos + 17 <= data.size()) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&data[pos + 1]));
            starts =
                _mm_and_si128(starts, _mm_cmpeq_epi8(_mm_and_si128(next, secondMaskV), second));
        }
        const auto stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, ctrlZ), starts)));
        const auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(t7, lineFeed)));
        unsigned skips = 0;
        if (p.skipSpaces)
            skips = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(t7, blank), _mm_cmpeq_epi8(t7, tab))));
        const int quiet = stops == 0 ? 16 : __builtin_ctz(stops);
        const unsigned range = quiet == 16 ? 0xFFFFu : ((1u << quiet) - 1);
        const unsigned feedsIn = feeds & range;
        const unsigned skipsIn = skips & range;
        if (feedsIn == 0) {
            const int next = counter + 2 * quiet - countBits(skipsIn);
            if (next >= NotTextLimit - 32)
                return true; // near the limit: judged byte by byte
            counter = next;
        } else {
            const int firstFeed = __builtin_ctz(feedsIn);
            const unsigned upToFeed = (2u << firstFeed) - 1;
            const int atFeed = counter + 2 * (firstFeed + 1) - countBits(skipsIn & upToFeed);
            if (atFeed >= NotTextLimit) {
                counter = atFeed;
                return false;
            }
            const int lastFeed = 31 - __builtin_clz(feedsIn);
            const unsigned afterFeed = skipsIn & ~((2u << lastFeed) - 1);
            counter = 2 * (quiet - 1 - lastFeed) - countBits(afterFeed);
        }
        pos += static_cast<std::size_t>(quiet);
        if (quiet < 16)
            return true;
    }
    return true;
}
#endif

} // namespace

PreparedPattern preparePattern(const menu::SearchPattern &pattern) {
    PreparedPattern prepared;
    prepared.word = pattern.word;
    prepared.ignoreCase = pattern.ignoreCase;
    prepared.skipSpaces = pattern.skipSpaces;
    std::size_t n = 0;
    for (const char ch : pattern.text) {
        if (ch == '\0')
            break;
        auto c = static_cast<std::uint8_t>(ch);
        if (pattern.ignoreCase && c >= 0x41 && c <= 0x7F)
            c &= 0xDF;
        if (pattern.skipSpaces && (c == ' ' || c == '\t'))
            continue;
        prepared.bytes[n++] = c;
    }
    while (n > 0 && prepared.bytes[n - 1] == ' ')
        prepared.bytes[--n] = 0;
    prepared.length = n;
    prepared.canMatch = n > 0;
    for (std::size_t i = 0; i < n; ++i)
        if (prepared.bytes[i] >= 0x80)
            prepared.canMatch = false;
    return prepared;
}

ScanOutcome scanBlock(const PreparedPattern &p, const BlockView &view) {
    if (!p.canMatch)
        return ScanOutcome::NoHit;
    const Comparer cmp(p);
    const std::span<const std::uint8_t> data = view.data;
    const std::size_t end = view.blockEnd;
    std::size_t pos = view.blockStart;
    int counter = 0;
    while (true) {
#if defined(__SSE2__)
        if (!skipQuietRun(p, cmp, data, end, pos, counter))
            return ScanOutcome::NotText;
#endif
        if (pos >= end)
            return ScanOutcome::NoHit;
        const std::uint8_t c = data[pos];
        if (c == CtrlZ)
            return ScanOutcome::NoHit;
        const std::uint8_t t7 = c & 0x7F;
        if (p.skipSpaces && isBlankOrTab(t7)) {
            counter += 1;
            ++pos;
            continue;
        }
        counter += 2;
        if (counter >= NotTextLimit)
            return ScanOutcome::NotText;
        if (t7 == LineFeed) {
            counter = 0;
            ++pos;
            continue;
        }
        if (!cmp.matchesFirst(c)) {
            ++pos;
            continue;
        }
        std::size_t q = pos + 1;
        std::size_t k = 1;
        while (k < p.length) {
            if (q >= data.size())
                return view.more == MoreData::Follows ? ScanOutcome::NeedMoreData
                                                      : ScanOutcome::NoHit;
            if (p.skipSpaces && isSkippedInside(data[q] & 0x7F)) {
                if ((data[q] & 0x7F) == LineFeed)
                    counter = 0;
                ++q;
                continue;
            }
            if (!cmp.matchesLater(data[q], p.bytes[k]))
                break;
            ++k;
            ++q;
        }
        if (k == p.length) {
            int after = -1;
            if (q < data.size())
                after = data[q];
            else if (view.more == MoreData::Follows)
                return ScanOutcome::NeedMoreData;
            const int before = pos > 0 ? data[pos - 1] : view.byteBefore;
            if (passesWordOption(p.word, before, after))
                return ScanOutcome::Hit;
        }
        // A failed attempt resumes at the mismatching byte, a match that fails its word
        // option just after it.
        pos = q;
    }
}

bool textHoldsPattern(const PreparedPattern &pattern, std::span<const std::uint8_t> text) {
    for (std::size_t start = 0; start < text.size(); start += ScanBlockSize) {
        const BlockView view{text, start, std::min(start + ScanBlockSize, text.size()), -1,
                             MoreData::None};
        switch (scanBlock(pattern, view)) {
        case ScanOutcome::Hit:
            return true;
        case ScanOutcome::NotText:
            return false;
        case ScanOutcome::NoHit:
        case ScanOutcome::NeedMoreData:
            break;
        }
    }
    return false;
}

namespace {

// Walks the viewer's text forward from a position, reading the next block when the
// position passes the end of the block's data.
class TextCursor {
public:
    TextCursor(viewer::ViewBuffer &buffer, std::size_t offset) : buffer_(buffer), offset_(offset) {
        settle();
    }
    bool atEnd() const { return atEnd_; }
    std::uint8_t byte() const { return buffer_.bytes()[offset_]; }
    std::size_t offset() const { return offset_; }
    void advance() {
        ++offset_;
        settle();
    }

private:
    void settle() {
        while (offset_ >= buffer_.scanLimit()) {
            if (buffer_.isLastBlock() || !buffer_.readNextBlock()) {
                atEnd_ = true;
                return;
            }
            offset_ = 0;
        }
    }
    viewer::ViewBuffer &buffer_;
    std::size_t offset_;
    bool atEnd_ = false;
};

LineHit scanLineFrom(const PreparedPattern &p, viewer::ViewBuffer &buffer, std::size_t lineStart) {
    const Comparer cmp(p);
    TextCursor cursor(buffer, lineStart);
    int counter = 0;
    while (!cursor.atEnd()) {
        const std::uint8_t c = cursor.byte();
        if (c == CtrlZ)
            return LineHit::NoHit;
        const std::uint8_t t7 = c & 0x7F;
        if (p.skipSpaces && isBlankOrTab(t7)) {
            counter += 1;
            cursor.advance();
            continue;
        }
        counter += 2;
        if (counter >= NotTextLimit || t7 == LineFeed)
            return LineHit::NoHit;
        if (!cmp.matchesFirst(c)) {
            cursor.advance();
            continue;
        }
        // A block boundary counts as a word boundary before the match.
        const int before = cursor.offset() > 0 ? buffer.bytes()[cursor.offset() - 1] : -1;
        cursor.advance();
        std::size_t k = 1;
        while (k < p.length && !cursor.atEnd()) {
            const std::uint8_t b = cursor.byte();
            if (p.skipSpaces && isSkippedInside(b & 0x7F)) {
                if ((b & 0x7F) == LineFeed)
                    counter = 0;
                cursor.advance();
                continue;
            }
            if (!cmp.matchesLater(b, p.bytes[k]))
                break;
            ++k;
            cursor.advance();
        }
        if (k < p.length) {
            if (cursor.atEnd())
                return LineHit::NoHit;
            continue;
        }
        const int after = cursor.atEnd() ? -1 : cursor.byte();
        if (passesWordOption(p.word, before, after))
            return LineHit::Hit;
    }
    return LineHit::NoHit;
}

} // namespace

LineHit scanLine(const PreparedPattern &pattern, viewer::ViewBuffer &buffer,
                 std::size_t lineStart) {
    if (!pattern.canMatch)
        return LineHit::NoHit;
    const std::uint32_t startBlock = buffer.blockNumber();
    const LineHit hit = scanLineFrom(pattern, buffer, lineStart);
    if (buffer.blockNumber() != startBlock)
        buffer.loadBlock(startBlock);
    return hit;
}

} // namespace search
