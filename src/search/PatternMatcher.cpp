// The matcher's two scans. A line feed passed over inside a match attempt (skip
// spaces) starts the count of the not-text rule afresh, as a line feed examined by the
// scan does: otherwise every line that ends with the string's first letters would add
// to one count, and an ordinary text would be judged not text. Block mode skips runs of bytes that
// cannot start a match sixteen at a time (SSE2 where the machine has it), keeping the line counter
// of the not-text rule exact with bit counts; every position that could start a match, end the
// block or reach the counter's limit is judged one byte at a time by the rules.
// Patterns whose attempts cannot pass over a byte the scan would judge (most strings a
// user types, with skip spaces or without) take a lighter path: candidates filtered on the
// first and the last (or next) character, no line counter while every line stays short.
// Strings with a character from 0x80 up ("wide" strings) take scans of their own, so
// that every ASCII string runs the scans it ran before such strings could be searched
// for; the wide block scan skips quiet bytes as the general ASCII scan does, the wide
// line scan goes byte by byte.
#include "search/PatternMatcher.hpp"

#include "console/Cp437.hpp"
#include "console/Utf8.hpp"
#include "viewer/ViewBuffer.hpp"

#include <atomic>
#include <cassert>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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

// Under skip spaces an attempt passes over blanks, tabs and line ends between its
// characters; a line feed passed over starts the not-text count afresh.
inline bool passesOverInside(const PreparedPattern &p, std::uint8_t b, int &counter) {
    if (!p.skipSpaces || !isSkippedInside(b & 0x7F))
        return false;
    if ((b & 0x7F) == LineFeed)
        counter = 0;
    return true;
}

// What the scans do with the byte they come to before any match is tried there: the
// same for every string, wide or not.
enum class ByteStep {
    Examine,    // a byte that may begin a match
    PassedOver, // a blank under skip spaces, or a line feed: counted, never a start
    Ends,       // Ctrl-Z, the end of the text for the search
    NotText,    // the not-text count reached its limit
};

// Counts `c` into the not-text rule. A line feed is reported as Ends in line mode,
// where the line ends with it.
enum class LineFeedEnds { No, Yes };
inline ByteStep stepOver(const PreparedPattern &p, std::uint8_t c, int &counter,
                         LineFeedEnds feedEnds) {
    if (c == CtrlZ)
        return ByteStep::Ends;
    const std::uint8_t t7 = c & 0x7F;
    if (p.skipSpaces && isBlankOrTab(t7)) {
        counter += 1;
        return ByteStep::PassedOver;
    }
    counter += 2;
    if (counter >= NotTextLimit)
        return ByteStep::NotText;
    if (t7 != LineFeed)
        return ByteStep::Examine;
    // A line of the viewer's buffer ends at a line feed only: its clean-up turned every
    // byte 138 into one except those inside a UTF-8 character, which are text.
    if (feedEnds == LineFeedEnds::Yes)
        return c == LineFeed ? ByteStep::Ends : ByteStep::Examine;
    counter = 0;
    return ByteStep::PassedOver;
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

bool passesWordRule(menu::WordOption word, bool startsWord, bool endsWord) {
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

// before / after: the neighbouring text bytes, -1 for a boundary.
bool passesWordOption(menu::WordOption word, int before, int after) {
    const bool startsWord =
        before < 0 || !isWordCharacter(static_cast<std::uint8_t>(before & 0x7F));
    const bool endsWord = after < 0 || !isWordCharacter(static_cast<std::uint8_t>(after & 0x7F));
    return passesWordRule(word, startsWord, endsWord);
}

#if defined(__SSE2__)
// The bits of a mask, without a library call on machines built for plain SSE2.
int countBits(std::uint64_t bits) {
    bits = bits - ((bits >> 1) & 0x5555555555555555ull);
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((bits * 0x0101010101010101ull) >> 56);
}

// The masks of sixteen bytes: positions that need a judgement of their own (Ctrl-Z,
// a possible start of a match), line feeds, and blanks or tabs under skip spaces.
struct ChunkMasks {
    std::uint64_t stops = 0;
    std::uint64_t feeds = 0;
    std::uint64_t skips = 0;
};

class QuietScanner {
public:
    QuietScanner(const PreparedPattern &p, const Comparer &cmp)
        : low7_(_mm_set1_epi8(0x7F)), lineFeed_(_mm_set1_epi8(LineFeed)),
          ctrlZ_(_mm_set1_epi8(CtrlZ)), firstMask_(_mm_set1_epi8(static_cast<char>(cmp.firstMask))),
          first_(_mm_set1_epi8(static_cast<char>(cmp.first))),
          secondMask_(_mm_set1_epi8(static_cast<char>(secondMaskOf(p)))),
          second_(_mm_set1_epi8(static_cast<char>(
              p.utf8[1].length > 0 ? p.utf8[1].exact[0] : p.bytes[1] & secondMaskOf(p)))),
          blank_(_mm_set1_epi8(' ')), tab_(_mm_set1_epi8('\t')),
          // The byte after the first character is the second's first only when the first
          // is ASCII.
          pairs_(!p.skipSpaces && p.length >= 2 && p.utf8[0].length == 0),
          skipSpaces_(p.skipSpaces) {}

    void addChunk(std::span<const std::uint8_t> data, std::size_t pos, int shift,
                  ChunkMasks &masks) const {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&data[pos]));
        const __m128i t7 = _mm_and_si128(v, low7_);
        __m128i starts = _mm_cmpeq_epi8(_mm_and_si128(v, firstMask_), first_);
        if (pairs_ && pos + 17 <= data.size()) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&data[pos + 1]));
            starts =
                _mm_and_si128(starts, _mm_cmpeq_epi8(_mm_and_si128(next, secondMask_), second_));
        }
        masks.stops |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(v, ctrlZ_), starts)) << shift;
        masks.feeds |= bitsOf(_mm_cmpeq_epi8(t7, lineFeed_)) << shift;
        if (skipSpaces_)
            masks.skips |=
                bitsOf(_mm_or_si128(_mm_cmpeq_epi8(t7, blank_), _mm_cmpeq_epi8(t7, tab_))) << shift;
    }

private:
    // A superset of the case rule for an ASCII second character (bit 5 ignored
    // outright); a wide one's forms begin with the same byte.
    static std::uint8_t secondMaskOf(const PreparedPattern &p) {
        if (p.utf8[1].length > 0)
            return 0xFF;
        return p.ignoreCase ? 0x5F : 0x7F;
    }
    static std::uint64_t bitsOf(__m128i v) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
    }
    __m128i low7_, lineFeed_, ctrlZ_, firstMask_, first_, secondMask_, second_, blank_, tab_;
    bool pairs_;
    bool skipSpaces_;
};

enum class RunEnd { Continue, Judge, NearLimit, NotText };

// Moves over the quiet bytes of a run of `width` bytes, keeping `counter` as the
// byte-by-byte rules would: the first line feed is where the count can reach its limit,
// and after the last one the count starts again.
RunEnd applyRun(const ChunkMasks &m, int width, std::size_t &pos, int &counter) {
    const int quiet = m.stops == 0 ? width : __builtin_ctzll(m.stops);
    const std::uint64_t range = quiet == 64 ? ~0ull : ((1ull << quiet) - 1);
    const std::uint64_t feeds = m.feeds & range;
    const std::uint64_t skips = m.skips & range;
    if (feeds == 0) {
        const int next = counter + 2 * quiet - countBits(skips);
        if (next >= NotTextLimit - 2 * width)
            return RunEnd::NearLimit;
        counter = next;
    } else {
        const int firstFeed = __builtin_ctzll(feeds);
        const std::uint64_t upToFeed = firstFeed == 63 ? ~0ull : ((2ull << firstFeed) - 1);
        const int atFeed = counter + 2 * (firstFeed + 1) - countBits(skips & upToFeed);
        if (atFeed >= NotTextLimit)
            return RunEnd::NotText;
        const int lastFeed = 63 - __builtin_clzll(feeds);
        const std::uint64_t afterFeed = lastFeed == 63 ? 0 : skips & ~((2ull << lastFeed) - 1);
        counter = 2 * (quiet - 1 - lastFeed) - countBits(afterFeed);
    }
    pos += static_cast<std::size_t>(quiet);
    return quiet < width ? RunEnd::Judge : RunEnd::Continue;
}

// Passes over bytes that cannot start a match or end the block, 64 and then 16 at a
// time. Without skip spaces a first pattern character that is not followed by the
// second counts as an ordinary byte: its attempt would fail on the very next position,
// where the scan resumes anyway. Stops at the first byte that needs a judgement of its
// own, or answers NotText (false).
bool skipQuietRun(const PreparedPattern &p, const Comparer &cmp, std::span<const std::uint8_t> data,
                  std::size_t end, std::size_t &pos, int &counter) {
    const QuietScanner scanner(p, cmp);
    while (pos + 64 <= end) {
        ChunkMasks masks;
        for (int k = 0; k < 4; ++k)
            scanner.addChunk(data, pos + static_cast<std::size_t>(16 * k), 16 * k, masks);
        const RunEnd run = applyRun(masks, 64, pos, counter);
        if (run == RunEnd::NotText)
            return false;
        if (run == RunEnd::Judge)
            return true;
        if (run == RunEnd::NearLimit)
            break;
    }
    while (pos + 16 <= end) {
        ChunkMasks masks;
        scanner.addChunk(data, pos, 0, masks);
        switch (applyRun(masks, 16, pos, counter)) {
        case RunEnd::NotText:
            return false;
        case RunEnd::Judge:
        case RunEnd::NearLimit:
            return true;
        case RunEnd::Continue:
            break;
        }
    }
    return true;
}

// A pattern whose later characters cannot stand for its first one, a line feed or a
// Ctrl-Z, and whose first cannot stand for a byte skipped inside a match: then no
// attempt passes over a byte the scan would judge (the blanks and line ends skip spaces
// passes over start no attempt either), every byte that matches the first character
// starts an attempt of its own, and those attempts are independent. Only the not-text
// count still depends on where the attempts resume; it cannot reach its limit while no
// line is 1,000 bytes long, counting every byte, passed over or not.
bool isSimplePattern(const PreparedPattern &p, const Comparer &cmp) {
    const auto judged = [&](std::uint8_t c) {
        return cmp.matchesFirst(c) || c == CtrlZ || (c & 0x7F) == LineFeed;
    };
    for (const std::uint8_t c : {LineFeed, CarriageReturn, std::uint8_t{' '}, std::uint8_t{'\t'}})
        if (cmp.matchesFirst(c) || cmp.matchesFirst(c | 0x80))
            return false;
    if (cmp.matchesFirst(CtrlZ))
        return false;
    for (std::size_t k = 1; k < p.length; ++k) {
        // Every byte the case rule lets stand for bytes[k] differs from it at most in
        // bits 5 and 7.
        const std::uint8_t b = p.bytes[k];
        for (const std::uint8_t c : {b, static_cast<std::uint8_t>(b ^ 0x20)})
            for (const std::uint8_t high : {std::uint8_t{0}, std::uint8_t{0x80}}) {
                const auto t = static_cast<std::uint8_t>((c & 0x7F) | high);
                if (cmp.matchesLater(t, b) && judged(t))
                    return false;
            }
    }
    return true;
}

enum class Attempt { Fails, Hit, NeedMoreData, EndOfData };

// One attempt at `pos` by the rules.
Attempt attemptAt(const PreparedPattern &p, const Comparer &cmp, const BlockView &view,
                  std::size_t pos) {
    const std::span<const std::uint8_t> data = view.data;
    std::size_t q = pos + 1;
    for (std::size_t k = 1; k < p.length; ++q) {
        if (q >= data.size())
            return view.more == MoreData::Follows ? Attempt::NeedMoreData : Attempt::EndOfData;
        if (p.skipSpaces && isSkippedInside(data[q] & 0x7F))
            continue;
        if (!cmp.matchesLater(data[q], p.bytes[k]))
            return Attempt::Fails;
        ++k;
    }
    int after = -1;
    if (q < data.size())
        after = data[q];
    else if (view.more == MoreData::Follows)
        return Attempt::NeedMoreData;
    const int before = pos > 0 ? data[pos - 1] : view.byteBefore;
    return passesWordOption(p.word, before, after) ? Attempt::Hit : Attempt::Fails;
}

enum class SimpleScan { Answered, LongLine };

// What a simple scan looks for in the bytes: a candidate starts with a byte matching
// the first character whose byte at the pattern's last position (`lastAt` on) can match
// the last one (under skip spaces the next byte, which may also be one passed over).
struct SimpleMarks {
    std::size_t lastAt = 0;
    bool nextOnly = false;
    std::uint8_t last = 0;
    std::uint8_t lastMask = 0x7F;
    std::uint8_t first = 0;
    std::uint8_t firstMask = 0x7F;
};

SimpleMarks simpleMarksOf(const PreparedPattern &p, const Comparer &cmp) {
    SimpleMarks marks;
    marks.nextOnly = p.skipSpaces && p.length > 1;
    marks.lastAt = marks.nextOnly ? 1 : p.length - 1;
    marks.lastMask = p.ignoreCase ? 0x5F : 0x7F;
    marks.last = p.bytes[marks.lastAt] & marks.lastMask;
    marks.first = cmp.first;
    marks.firstMask = cmp.firstMask;
    return marks;
}

// The 64 bytes from `at`: those that need a judgement (candidates, Ctrl-Z) as bits, and
// whether they hold a line feed. Sixteen bytes a step, as every x86-64 has them.
class SixteenByteSteps {
public:
    explicit SixteenByteSteps(const SimpleMarks &m)
        : nextOnly_(m.nextOnly), lastAt_(m.lastAt), low7_(_mm_set1_epi8(0x7F)),
          lineFeed_(_mm_set1_epi8(LineFeed)), ctrlZ_(_mm_set1_epi8(CtrlZ)),
          firstMask_(_mm_set1_epi8(static_cast<char>(m.firstMask))),
          first_(_mm_set1_epi8(static_cast<char>(m.first))),
          lastMask_(_mm_set1_epi8(static_cast<char>(m.lastMask))),
          last_(_mm_set1_epi8(static_cast<char>(m.last))), blank_(_mm_set1_epi8(' ')),
          tab_(_mm_set1_epi8('\t')), carriageReturn_(_mm_set1_epi8(CarriageReturn)) {}

    std::uint64_t marks(std::span<const std::uint8_t> data, std::size_t at, bool &feed) const {
        std::uint64_t stops = 0;
        __m128i feeds = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            const std::size_t from = at + static_cast<std::size_t>(16 * k);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&data[from]));
            const __m128i w =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(&data[from + lastAt_]));
            __m128i follows = _mm_cmpeq_epi8(_mm_and_si128(w, lastMask_), last_);
            if (nextOnly_) {
                const __m128i w7 = _mm_and_si128(w, low7_);
                follows = _mm_or_si128(
                    _mm_or_si128(follows, _mm_cmpeq_epi8(w7, lineFeed_)),
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w7, blank_), _mm_cmpeq_epi8(w7, tab_)),
                                 _mm_cmpeq_epi8(w7, carriageReturn_)));
            }
            const __m128i starts =
                _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(v, firstMask_), first_), follows);
            feeds = _mm_or_si128(feeds, _mm_cmpeq_epi8(_mm_and_si128(v, low7_), lineFeed_));
            stops |= static_cast<std::uint64_t>(static_cast<unsigned>(
                         _mm_movemask_epi8(_mm_or_si128(starts, _mm_cmpeq_epi8(v, ctrlZ_)))))
                     << (16 * k);
        }
        feed = _mm_movemask_epi8(feeds) != 0;
        return stops;
    }

private:
    bool nextOnly_;
    std::size_t lastAt_;
    __m128i low7_, lineFeed_, ctrlZ_, firstMask_, first_, lastMask_, last_, blank_, tab_,
        carriageReturn_;
};

// Block mode for a simple pattern: the candidates of sixty-four bytes at a time (Steps
// gives them), each judged by the rules in order.
// Gives up (LongLine) before any line reaches 1,000 bytes, where the exact count of the
// not-text rule is needed; the caller then scans the block byte by byte.
template <class Steps>
SimpleScan scanSimpleWith(const PreparedPattern &p, const Comparer &cmp, const BlockView &view,
                          ScanOutcome &outcome, const SimpleMarks &m, const Steps &steps) {
    const std::span<const std::uint8_t> data = view.data;
    const std::size_t end = view.blockEnd;
    const std::size_t lastAt = m.lastAt;
    // Bytes since the last line feed, or more; the margin keeps the give-up early.
    constexpr std::size_t LineLimit = 1000 - 32;
    std::size_t line = 0;
    std::size_t pos = view.blockStart;
    // The answer at a candidate; true when the scan ends there.
    const auto judge = [&](std::size_t at) {
        switch (attemptAt(p, cmp, view, at)) {
        case Attempt::Fails:
            return false;
        case Attempt::Hit:
            outcome = ScanOutcome::Hit;
            return true;
        case Attempt::NeedMoreData:
            outcome = ScanOutcome::NeedMoreData;
            return true;
        case Attempt::EndOfData:
            outcome = ScanOutcome::NoHit;
            return true;
        }
        return false;
    };
    while (pos + 64 <= end && pos + lastAt + 64 <= data.size()) {
        // `line` bounds the bytes since the last line feed from above: where the 64 bytes
        // hold one, those after it are fewer than 64.
        if (line + 64 >= LineLimit)
            return SimpleScan::LongLine;
        bool feed = false;
        std::uint64_t stops = steps.marks(data, pos, feed);
        while (stops != 0) {
            const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctzll(stops));
            if (data[at] == CtrlZ) {
                outcome = ScanOutcome::NoHit;
                return SimpleScan::Answered;
            }
            if (judge(at))
                return SimpleScan::Answered;
            stops &= stops - 1;
        }
        line = feed ? 64 : line + 64;
        pos += 64;
    }
    for (; pos < end; ++pos) {
        const std::uint8_t c = data[pos];
        if (c == CtrlZ) {
            outcome = ScanOutcome::NoHit;
            return SimpleScan::Answered;
        }
        if ((c & 0x7F) == LineFeed) {
            line = 0;
            continue;
        }
        if (++line >= LineLimit)
            return SimpleScan::LongLine;
        if (cmp.matchesFirst(c) && judge(pos))
            return SimpleScan::Answered;
    }
    outcome = ScanOutcome::NoHit;
    return SimpleScan::Answered;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same marks thirty-two bytes a step, on machines with AVX2: bit for bit the same
// answers in half the steps.
class ThirtyTwoByteSteps {
public:
    __attribute__((target("avx2"))) explicit ThirtyTwoByteSteps(const SimpleMarks &m)
        : nextOnly_(m.nextOnly), lastAt_(m.lastAt), low7_(_mm256_set1_epi8(0x7F)),
          lineFeed_(_mm256_set1_epi8(LineFeed)), ctrlZ_(_mm256_set1_epi8(CtrlZ)),
          firstMask_(_mm256_set1_epi8(static_cast<char>(m.firstMask))),
          first_(_mm256_set1_epi8(static_cast<char>(m.first))),
          lastMask_(_mm256_set1_epi8(static_cast<char>(m.lastMask))),
          last_(_mm256_set1_epi8(static_cast<char>(m.last))), blank_(_mm256_set1_epi8(' ')),
          tab_(_mm256_set1_epi8('\t')), carriageReturn_(_mm256_set1_epi8(CarriageReturn)) {}

    __attribute__((target("avx2"))) std::uint64_t marks(std::span<const std::uint8_t> data,
                                                        std::size_t at, bool &feed) const {
        std::uint64_t stops = 0;
        __m256i feeds = _mm256_setzero_si256();
        for (int k = 0; k < 2; ++k) {
            const std::size_t from = at + static_cast<std::size_t>(32 * k);
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&data[from]));
            const __m256i w =
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&data[from + lastAt_]));
            __m256i follows = _mm256_cmpeq_epi8(_mm256_and_si256(w, lastMask_), last_);
            if (nextOnly_) {
                const __m256i w7 = _mm256_and_si256(w, low7_);
                follows =
                    _mm256_or_si256(_mm256_or_si256(follows, _mm256_cmpeq_epi8(w7, lineFeed_)),
                                    _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(w7, blank_),
                                                                    _mm256_cmpeq_epi8(w7, tab_)),
                                                    _mm256_cmpeq_epi8(w7, carriageReturn_)));
            }
            const __m256i starts = _mm256_and_si256(
                _mm256_cmpeq_epi8(_mm256_and_si256(v, firstMask_), first_), follows);
            feeds =
                _mm256_or_si256(feeds, _mm256_cmpeq_epi8(_mm256_and_si256(v, low7_), lineFeed_));
            stops |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(
                         _mm256_or_si256(starts, _mm256_cmpeq_epi8(v, ctrlZ_)))))
                     << (32 * k);
        }
        feed = _mm256_movemask_epi8(feeds) != 0;
        return stops;
    }

private:
    bool nextOnly_;
    std::size_t lastAt_;
    __m256i low7_, lineFeed_, ctrlZ_, firstMask_, first_, lastMask_, last_, blank_, tab_,
        carriageReturn_;
};

// Everything it calls is made part of it, so that the steps are its own AVX2 code.
__attribute__((target("avx2"), flatten)) SimpleScan scanSimpleBlockWide(const PreparedPattern &p,
                                                                        const Comparer &cmp,
                                                                        const BlockView &view,
                                                                        ScanOutcome &outcome) {
    const SimpleMarks m = simpleMarksOf(p, cmp);
    return scanSimpleWith(p, cmp, view, outcome, m, ThirtyTwoByteSteps(m));
}

bool machineHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}
#endif

std::atomic<ScanWidth> WidthInUse{ScanWidth::Widest};

SimpleScan scanSimpleBlock(const PreparedPattern &p, const Comparer &cmp, const BlockView &view,
                           ScanOutcome &outcome) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (WidthInUse.load(std::memory_order_relaxed) == ScanWidth::Widest && machineHasAvx2())
        return scanSimpleBlockWide(p, cmp, view, outcome);
#endif
    const SimpleMarks m = simpleMarksOf(p, cmp);
    return scanSimpleWith(p, cmp, view, outcome, m, SixteenByteSteps(m));
}
#endif

// Strings with a character from 0x80 up ("wide" strings).

// The letters CP437 holds in both cases: small, capital.
constexpr std::array<std::array<std::uint8_t, 2>, 8> CasePairs{{
    {0x84, 0x8E}, // ä Ä
    {0x86, 0x8F}, // å Å
    {0x91, 0x92}, // æ Æ
    {0x87, 0x80}, // ç Ç
    {0x82, 0x90}, // é É
    {0xA4, 0xA5}, // ñ Ñ
    {0x94, 0x99}, // ö Ö
    {0x81, 0x9A}, // ü Ü
}};

std::uint8_t otherCaseOf(std::uint8_t c) {
    for (const auto &pair : CasePairs) {
        if (pair[0] == c)
            return pair[1];
        if (pair[1] == c)
            return pair[0];
    }
    return c;
}

Utf8Forms formsOf(std::uint8_t c, bool ignoreCase) {
    const std::string_view exact = console::cp437ToUtf8(c);
    const std::string_view other = console::cp437ToUtf8(ignoreCase ? otherCaseOf(c) : c);
    // Every glyph from 0x80 up is a character of two or three UTF-8 bytes, and the two
    // cases of a letter begin with the same byte (the quiet run stops on it).
    assert(exact.size() >= 2 && exact.size() <= 3 && other.size() == exact.size());
    assert(exact[0] == other[0]);
    Utf8Forms forms;
    forms.length = static_cast<std::uint8_t>(exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i) {
        forms.exact[i] = static_cast<std::uint8_t>(exact[i]);
        forms.other[i] = static_cast<std::uint8_t>(other[i]);
    }
    return forms;
}

enum class Fit { Matches, Differs, RunsOut };

// Whether `from` begins with one of a wide character's forms; RunsOut when what it
// holds is the start of one.
Fit fitsForms(const Utf8Forms &f, std::span<const std::uint8_t> from) {
    bool exact = true;
    bool other = true;
    for (std::size_t i = 0; i < f.length; ++i) {
        if (i >= from.size())
            return Fit::RunsOut;
        exact = exact && from[i] == f.exact[i];
        other = other && from[i] == f.other[i];
        if (!exact && !other)
            return Fit::Differs;
    }
    return Fit::Matches;
}

std::size_t widthOf(const PreparedPattern &p, std::size_t k) {
    return p.utf8[k].length == 0 ? 1 : p.utf8[k].length;
}

// The k-th character of a wide string at data[q]: an ASCII one by the case rule, a
// wide one by its forms.
Fit fitsCharacter(const PreparedPattern &p, const Comparer &cmp, std::size_t k,
                  std::span<const std::uint8_t> data, std::size_t q) {
    if (p.utf8[k].length > 0)
        return fitsForms(p.utf8[k], data.subspan(q));
    if (q >= data.size())
        return Fit::RunsOut;
    const bool same = k == 0 ? cmp.matchesFirst(data[q]) : cmp.matchesLater(data[q], p.bytes[k]);
    return same ? Fit::Matches : Fit::Differs;
}

// The word rule's neighbours of a wide string's match: a well-formed UTF-8 sequence is
// a letter; any other byte is judged as always, on its low seven bits. `before` holds
// the bytes before the match, nearest last (empty at the start of the text).
bool letterBefore(std::span<const std::uint8_t> before) {
    if (before.empty())
        return false;
    for (std::size_t n = 2; n <= before.size(); ++n) {
        const auto sequence = console::decodeUtf8Sequence(before.last(n));
        if (sequence && sequence->length == n)
            return true;
    }
    return isWordCharacter(before.back() & 0x7F);
}

enum class Neighbour { Letter, Boundary, Unknown };

// `after` holds the bytes after the match; Unknown when they end inside what may be a
// sequence and the text goes on.
Neighbour neighbourAfter(std::span<const std::uint8_t> after, MoreData more) {
    if (after.empty())
        return more == MoreData::Follows ? Neighbour::Unknown : Neighbour::Boundary;
    if (console::utf8SequenceLength(after[0]) > after.size() && more == MoreData::Follows)
        return Neighbour::Unknown;
    if (console::decodeUtf8Sequence(after.first(std::min<std::size_t>(after.size(), 4))) ||
        isWordCharacter(after[0] & 0x7F))
        return Neighbour::Letter;
    return Neighbour::Boundary;
}

// Up to four of the text's bytes before data[pos], nearest last, in `room`.
std::span<const std::uint8_t> bytesBefore(const BlockView &view, std::size_t pos,
                                          std::array<std::uint8_t, 4> &room) {
    std::size_t n = 0;
    const auto put = [&](int b) {
        if (b < 0 || n == room.size())
            return false;
        room[room.size() - 1 - n++] = static_cast<std::uint8_t>(b);
        return true;
    };
    for (std::size_t i = pos; i > 0 && n < room.size(); --i)
        put(view.data[i - 1]);
    if (pos < room.size() && put(view.byteBefore)) {
        for (std::size_t k = view.earlier.size(); k > 0; --k)
            if (!put(view.earlier[k - 1]))
                break;
    }
    return std::span<const std::uint8_t>(room).last(n);
}

// Block mode for a wide string: the rules of the general scan, character by character.
// A failed attempt resumes where the character that failed to match begins.
ScanOutcome scanWideBlock(const PreparedPattern &p, const BlockView &view) {
    const Comparer cmp(p);
#if defined(__SSE2__)
    // The quiet run stops on every byte that may begin the first character.
    Comparer quiet = cmp;
    if (p.utf8[0].length > 0) {
        quiet.first = p.utf8[0].exact[0];
        quiet.firstMask = 0xFF;
    }
#endif
    const std::span<const std::uint8_t> data = view.data;
    const std::size_t end = view.blockEnd;
    const ScanOutcome runsOut =
        view.more == MoreData::Follows ? ScanOutcome::NeedMoreData : ScanOutcome::NoHit;
    std::size_t pos = view.blockStart;
    int counter = 0;
    while (true) {
#if defined(__SSE2__)
        if (!skipQuietRun(p, quiet, data, end, pos, counter))
            return ScanOutcome::NotText;
#endif
        if (pos >= end)
            return ScanOutcome::NoHit;
        switch (stepOver(p, data[pos], counter, LineFeedEnds::No)) {
        case ByteStep::Ends:
            return ScanOutcome::NoHit;
        case ByteStep::NotText:
            return ScanOutcome::NotText;
        case ByteStep::PassedOver:
            ++pos;
            continue;
        case ByteStep::Examine:
            break;
        }
        Fit fit = fitsCharacter(p, cmp, 0, data, pos);
        if (fit == Fit::RunsOut)
            return runsOut;
        if (fit == Fit::Differs) {
            ++pos;
            continue;
        }
        std::size_t q = pos + widthOf(p, 0);
        std::size_t k = 1;
        while (k < p.length) {
            if (q >= data.size())
                return runsOut;
            if (passesOverInside(p, data[q], counter)) {
                ++q;
                continue;
            }
            fit = fitsCharacter(p, cmp, k, data, q);
            if (fit == Fit::RunsOut)
                return runsOut;
            if (fit == Fit::Differs)
                break;
            q += widthOf(p, k);
            ++k;
        }
        if (k == p.length) {
            const Neighbour after = neighbourAfter(data.subspan(q), view.more);
            if (after == Neighbour::Unknown)
                return ScanOutcome::NeedMoreData;
            std::array<std::uint8_t, 4> room{};
            if (passesWordRule(p.word, !letterBefore(bytesBefore(view, pos, room)),
                               after == Neighbour::Boundary))
                return ScanOutcome::Hit;
        }
        pos = q;
    }
}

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
    for (std::size_t i = 0; i < n; ++i) {
        if (prepared.bytes[i] < 0x80)
            continue;
        prepared.wide = true;
        prepared.utf8[i] = formsOf(prepared.bytes[i], prepared.ignoreCase);
    }
#if defined(__SSE2__)
    prepared.simple =
        prepared.canMatch && !prepared.wide && isSimplePattern(prepared, Comparer(prepared));
#endif
    return prepared;
}

void setScanWidth(ScanWidth width) {
#if defined(__SSE2__)
    WidthInUse.store(width, std::memory_order_relaxed);
#else
    (void)width;
#endif
}

ScanOutcome scanBlock(const PreparedPattern &p, const BlockView &view) {
    if (!p.canMatch)
        return ScanOutcome::NoHit;
    if (p.wide)
        return scanWideBlock(p, view);
    const Comparer cmp(p);
#if defined(__SSE2__)
    if (p.simple) {
        ScanOutcome outcome = ScanOutcome::NoHit;
        if (scanSimpleBlock(p, cmp, view, outcome) == SimpleScan::Answered)
            return outcome;
    }
#endif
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
        switch (stepOver(p, data[pos], counter, LineFeedEnds::No)) {
        case ByteStep::Ends:
            return ScanOutcome::NoHit;
        case ByteStep::NotText:
            return ScanOutcome::NotText;
        case ByteStep::PassedOver:
            ++pos;
            continue;
        case ByteStep::Examine:
            break;
        }
        if (!cmp.matchesFirst(data[pos])) {
            ++pos;
            continue;
        }
        std::size_t q = pos + 1;
        std::size_t k = 1;
        while (k < p.length) {
            if (q >= data.size())
                return view.more == MoreData::Follows ? ScanOutcome::NeedMoreData
                                                      : ScanOutcome::NoHit;
            if (passesOverInside(p, data[q], counter)) {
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
// position passes the end of the block's data. It remembers the byte it passed last, so
// that the byte before a position is known even when it lies in the previous block.
class TextCursor {
public:
    TextCursor(viewer::ViewBuffer &buffer, std::size_t offset) : buffer_(buffer), offset_(offset) {
        if (offset_ > 0 && offset_ <= buffer_.scanLimit())
            previous_ = buffer_.bytes()[offset_ - 1];
        settle();
    }
    bool atEnd() const { return atEnd_; }
    std::uint8_t byte() const { return buffer_.bytes()[offset_]; }
    // The byte before the cursor's position, -1 before the line's start at a block edge.
    int previous() const { return previous_; }
    void advance() {
        previous_ = byte();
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
    int previous_ = -1;
    bool atEnd_ = false;
};

// In the viewer's buffer only byte 10 ends the line: its clean-up has made every 138
// that is no part of a UTF-8 character a 10, and the line scans end lines there alone.
LineHit scanLineFrom(const PreparedPattern &p, viewer::ViewBuffer &buffer, std::size_t lineStart) {
    const Comparer cmp(p);
    TextCursor cursor(buffer, lineStart);
    int counter = 0;
    while (!cursor.atEnd()) {
        switch (stepOver(p, cursor.byte(), counter, LineFeedEnds::Yes)) {
        case ByteStep::Ends:
        case ByteStep::NotText:
            return LineHit::NoHit;
        case ByteStep::PassedOver:
            cursor.advance();
            continue;
        case ByteStep::Examine:
            break;
        }
        if (!cmp.matchesFirst(cursor.byte())) {
            cursor.advance();
            continue;
        }
        // A match that begins at a block's first byte is judged on the byte before it in
        // the previous block, as the file search judges it.
        const int before = cursor.previous();
        cursor.advance();
        std::size_t k = 1;
        while (k < p.length && !cursor.atEnd()) {
            const std::uint8_t b = cursor.byte();
            if (passesOverInside(p, b, counter)) {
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

// TextCursor for wide strings: it remembers the last four bytes passed, and a position
// can be marked and gone back to (a character that fails to match part-way, a look at
// the sequence after a match), reading the block of the mark again if the look went on
// into the next one.
class WideCursor {
public:
    WideCursor(viewer::ViewBuffer &buffer, std::size_t offset) : buffer_(buffer), offset_(offset) {
        if (offset_ > 0 && offset_ <= buffer_.scanLimit())
            remember(buffer_.bytes()[offset_ - 1]);
        settle();
    }
    bool atEnd() const { return atEnd_; }
    std::uint8_t byte() const { return buffer_.bytes()[offset_]; }
    void advance() {
        remember(byte());
        ++offset_;
        settle();
    }
    // The bytes passed just before the position, nearest last.
    std::span<const std::uint8_t> before() const {
        return std::span<const std::uint8_t>(recent_).last(known_);
    }

    struct Mark {
        std::uint32_t block = 0;
        std::size_t offset = 0;
        std::array<std::uint8_t, 4> recent{};
        std::size_t known = 0;
        bool atEnd = false;
    };
    Mark mark() const { return {buffer_.blockNumber(), offset_, recent_, known_, atEnd_}; }
    void restore(const Mark &m) {
        if (buffer_.blockNumber() != m.block)
            (void)buffer_.loadBlock(m.block);
        offset_ = m.offset;
        recent_ = m.recent;
        known_ = m.known;
        atEnd_ = m.atEnd;
    }

private:
    void remember(std::uint8_t b) {
        recent_ = {recent_[1], recent_[2], recent_[3], b};
        known_ = std::min<std::size_t>(known_ + 1, recent_.size());
    }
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
    std::array<std::uint8_t, 4> recent_{};
    std::size_t known_ = 0;
    bool atEnd_ = false;
};

// The k-th character at the cursor; the cursor moves past it when it matches and stays
// where it was otherwise.
Fit fitsAtCursor(const PreparedPattern &p, const Comparer &cmp, std::size_t k, WideCursor &cursor) {
    const Utf8Forms &f = p.utf8[k];
    if (f.length == 0) {
        if (cursor.atEnd())
            return Fit::RunsOut;
        const std::uint8_t b = cursor.byte();
        if (!(k == 0 ? cmp.matchesFirst(b) : cmp.matchesLater(b, p.bytes[k])))
            return Fit::Differs;
        cursor.advance();
        return Fit::Matches;
    }
    const WideCursor::Mark start = cursor.mark();
    std::array<std::uint8_t, 3> seen{};
    std::size_t n = 0;
    while (n < f.length && !cursor.atEnd()) {
        seen[n++] = cursor.byte();
        cursor.advance();
        const Fit fit = fitsForms(f, std::span<const std::uint8_t>(seen).first(n));
        if (fit == Fit::Differs) {
            cursor.restore(start);
            return Fit::Differs;
        }
    }
    if (n < f.length) {
        cursor.restore(start);
        return Fit::RunsOut;
    }
    return Fit::Matches;
}

// Whether the bytes at the cursor are a letter by the word rule of wide strings; the
// cursor stays where it is.
bool letterAtCursor(WideCursor &cursor) {
    if (cursor.atEnd())
        return false;
    const std::uint8_t lead = cursor.byte();
    const std::size_t length = console::utf8SequenceLength(lead);
    if (length > 0) {
        const WideCursor::Mark start = cursor.mark();
        std::array<std::uint8_t, 4> ahead{};
        std::size_t n = 0;
        while (n < length && !cursor.atEnd()) {
            ahead[n++] = cursor.byte();
            cursor.advance();
        }
        cursor.restore(start);
        if (console::decodeUtf8Sequence(std::span<const std::uint8_t>(ahead).first(n)))
            return true;
    }
    return isWordCharacter(lead & 0x7F);
}

LineHit scanWideLineFrom(const PreparedPattern &p, viewer::ViewBuffer &buffer,
                         std::size_t lineStart) {
    const Comparer cmp(p);
    WideCursor cursor(buffer, lineStart);
    int counter = 0;
    while (!cursor.atEnd()) {
        switch (stepOver(p, cursor.byte(), counter, LineFeedEnds::Yes)) {
        case ByteStep::Ends:
        case ByteStep::NotText:
            return LineHit::NoHit;
        case ByteStep::PassedOver:
            cursor.advance();
            continue;
        case ByteStep::Examine:
            break;
        }
        std::array<std::uint8_t, 4> before{};
        const std::span<const std::uint8_t> passed = cursor.before();
        std::copy(passed.begin(), passed.end(),
                  std::span<std::uint8_t>(before).last(passed.size()).begin());
        const std::size_t known = passed.size();
        Fit fit = fitsAtCursor(p, cmp, 0, cursor);
        if (fit != Fit::Matches) {
            cursor.advance();
            continue;
        }
        std::size_t k = 1;
        while (k < p.length && !cursor.atEnd()) {
            const std::uint8_t b = cursor.byte();
            if (passesOverInside(p, b, counter)) {
                cursor.advance();
                continue;
            }
            fit = fitsAtCursor(p, cmp, k, cursor);
            if (fit != Fit::Matches)
                break;
            ++k;
        }
        if (k < p.length) {
            if (cursor.atEnd() || fit == Fit::RunsOut)
                return LineHit::NoHit;
            continue;
        }
        const bool startsWord = !letterBefore(std::span<const std::uint8_t>(before).last(known));
        if (passesWordRule(p.word, startsWord, !letterAtCursor(cursor)))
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
    const LineHit hit = pattern.wide ? scanWideLineFrom(pattern, buffer, lineStart)
                                     : scanLineFrom(pattern, buffer, lineStart);
    if (buffer.blockNumber() != startBlock)
        buffer.loadBlock(startBlock);
    return hit;
}

} // namespace search
