#include "conversion/stream_converter.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "text_bytes.h"
#include "conversion/stream_windows_body.h"
#include "schemes/compiled_pair.h"
#include "unicode_text.h"

namespace akkharin {

namespace {

constexpr std::uint8_t kCopy = 0;
constexpr std::uint8_t kSpecial = 1;
constexpr bool kVectorsBuiltIn = AKKHARIN_STREAM_VECTORS != 0;

std::size_t PairAt(const char* at) {
    std::uint16_t index;
    std::memcpy(&index, at, sizeof index);
    return index;
}

// The index a pair has in PairAt, whatever the byte order of the machine.
std::size_t IndexOfPair(char first, char second) {
    const char pair[2] = {first, second};
    return PairAt(pair);
}

#if AKKHARIN_STREAM_VECTORS
__m128i Equal(__m128i bytes, char value) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value));
}

// Copies in[from, to) to out, at most sixteen bytes, as one store of sixteen: the bytes past the
// end are written over by what comes next. Returns the new end of out.
char* CopyUpTo(char* out, const char* in, std::size_t from, std::size_t to) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from)));
    return out + (to - from);
}
#endif

bool IsLineEndByte(unsigned char byte) {
    return byte == kCr || byte == kLf;
}

// The last LF of the bytes, or null: memrchr, which not every C library has.
const char* LastLineFeed(const char* bytes, std::size_t size) {
    const std::size_t at = std::string_view(bytes, size).rfind(kLf);
    return at == std::string_view::npos ? nullptr : bytes + at;
}

}  // namespace

// Each comparison's -1 is subtracted into byte counters, which are summed
// by psadbw before they can wrap: no popcount, which the baseline x86-64 build has only as a
// library call.
std::size_t CountLineEnds(const char* bytes, std::size_t size) {
    std::size_t count = 0;
    std::size_t at = 0;
#if AKKHARIN_STREAM_VECTORS
    // Four loads a step, so that the loop's own counting is paid once every 64 bytes.
    constexpr std::size_t kMostSteps = 255 / 4;  // a byte counter holds 255
    auto lineEndsAt = [bytes](std::size_t from) {
        return Equal(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from)), kLf);
    };
    while (at + 16 <= size) {
        __m128i counters = _mm_setzero_si128();
        for (std::size_t step = 0; step < kMostSteps && at + 64 <= size; ++step, at += 64) {
            const __m128i pair =
                _mm_add_epi8(_mm_add_epi8(lineEndsAt(at), lineEndsAt(at + 16)),
                             _mm_add_epi8(lineEndsAt(at + 32), lineEndsAt(at + 48)));
            counters = _mm_sub_epi8(counters, pair);
        }
        for (; at + 16 <= size && at + 64 > size; at += 16) {
            counters = _mm_sub_epi8(counters, lineEndsAt(at));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; at < size; ++at) {
        count += bytes[at] == kLf;
    }
    return count;
}

bool StreamConverter::Handles(const Scheme& from, const Scheme& to) {
    if (from.IsScript() || to.IsScript()) {
        return false;
    }
    return (from.kind == SchemeKind::typed && to.kind != SchemeKind::typed) ||
           (from.IsFont() && to.kind != SchemeKind::typed);
}

StreamConverter::StreamConverter(const Scheme& from, const Scheme& to, StreamOptions options)
    : m_pairs(from.kind == SchemeKind::typed),
      m_toUnicode(to.kind == SchemeKind::unicode),
      m_lineEnd(LineEndFor(from, to, options.lineEnd)),
      m_endLastLine(EndsEveryLine(from, to)) {
    if (!Handles(from, to)) {
        throw std::logic_error("no stream conversion between these schemes");
    }
    m_entries.resize(2);
    m_entries[kSpecial].kind = special;
    auto add = [&](Entry entry) {
        if (m_entries.size() == 256) {
            throw std::logic_error("too many conversion entries");
        }
        m_entries.push_back(entry);
        return static_cast<std::uint8_t>(m_entries.size() - 1);
    };
    // Line ends kept as they were read are bytes like any other.
    const bool rewritesLines = m_lineEnd != LineEnd::asRead;
    auto bytesOf = [](Entry& entry, std::string_view bytes) {
        entry.length = static_cast<std::uint8_t>(bytes.size());
        std::memcpy(entry.bytes, bytes.data(), bytes.size());
    };

    if (m_pairs) {
        m_entryOf.assign(65536, kCopy);
        // A pair whose first byte ends a line, or (into UTF-8) starts a character
        // that has to be checked, is handled one byte at a time.
        for (unsigned first = 0; first < 256; ++first) {
            if ((rewritesLines && IsLineEndByte(static_cast<unsigned char>(first))) ||
                (m_toUnicode && first >= 0x80)) {
                for (unsigned second = 0; second < 256; ++second) {
                    m_entryOf[IndexOfPair(static_cast<char>(first), static_cast<char>(second))] =
                        kSpecial;
                }
            }
        }
        // The typed scheme into a font is the font's own rows; into Unicode, the same rows with
        // the letters. The rows' order only matters for the doubled vowels and their capitals,
        // which the compiled reading settles as the row-by-row passes would. What each row writes
        // is the letter converter's, which gives a font's row its own byte but for the niggahita
        // with the dot above, where the font has a code for it.
        const CompiledPair& reading = CompiledPair::For(to);
        const TextConverter letters(from, to, options.conversion);
        for (std::size_t index = 0; index < 65536; ++index) {
            const std::uint8_t row = reading.RowOfPair(index);
            if (row == CompiledPair::kNone || m_entryOf[index] != kCopy) {
                continue;
            }
            const std::string_view patternBytes = reading.Row(row).pattern;
            Entry entry;
            entry.kind = reading.IsCapital(row) ? capital : replace;
            entry.taken = 2;
            CodeUnits letter;
            std::vector<ConversionProblem> none;
            const CodeUnits pattern(patternBytes.begin(), patternBytes.end());
            letters.ConvertLine(pattern, letter, nullptr, none);
            if (letter.size() != 1 || !none.empty()) {
                throw std::logic_error("a pattern of the table is not one letter");
            }
            std::string bytes;
            if (to.IsFont()) {
                bytes.push_back(static_cast<char>(letter[0]));
            } else {
                AppendUtf8(bytes, letter[0]);
            }
            bytesOf(entry, bytes);
            m_entryOf[index] = add(entry);
        }
    } else {
        m_entryOf.assign(256, kCopy);
        const TextConverter characters(from, to, options.conversion);
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (IsLineEndByte(static_cast<unsigned char>(byte))) {
                m_entryOf[byte] = rewritesLines ? kSpecial : kCopy;
                continue;
            }
            CodeUnits converted;
            std::vector<ConversionProblem> problems;
            characters.ConvertLine(CodeUnits(1, byte), converted, nullptr, problems);
            Entry entry;
            entry.kind = problems.empty() ? replace : special;
            if (to.IsFont()) {
                const char result = static_cast<char>(converted.at(0));
                bytesOf(entry, std::string_view(&result, 1));
            } else {
                std::string utf8;
                AppendUtf8(utf8, converted.at(0));
                bytesOf(entry, utf8);
            }
            if (entry.kind == replace && entry.length == 1 &&
                static_cast<unsigned char>(entry.bytes[0]) == byte) {
                continue;  // stays as it is
            }
            m_entryOf[byte] = entry.kind == special ? kSpecial : add(entry);
        }
    }
    m_vectors = kVectorsBuiltIn && options.vectors != StreamVectors::none && EveryStepIsSeen();
    if (m_vectors && EveryPatternIsSeen() && MakeFastEntries()) {
        // Into Unicode the typed scheme's other bytes must be checked as UTF-8 one by one.
        m_plain = {m_fast.data(), m_pairs, rewritesLines, m_lineEnd == LineEnd::crlf,
                   m_pairs && m_toUnicode};
        for (std::size_t byte = 0x80; byte < 0x100 && !m_pairs; ++byte) {
            m_plain.mayLack = (m_fast[byte].meta & stream_windows::kSlow) != 0;
            if (m_plain.mayLack) {
                break;
            }
        }
        if (!m_pairs && !m_toUnicode && MakeHighBytes()) {
            m_plain.high = m_high.data();
        }
        m_plainWindows = stream_windows::PlainWindowsSse2;
#if AKKHARIN_STREAM_AVX2
        if (options.vectors == StreamVectors::widest && __builtin_cpu_supports("avx2")) {
            m_plainWindows = stream_windows::PlainWindowsAvx2;
        }
#endif
    }
    // Only a direction that can find something to report needs to know where it is: the typed
    // scheme into Unicode (lines not UTF-8), and a font into a target that lacks one of its bytes.
    m_countLines = m_pairs && m_toUnicode;
    for (unsigned byte = 0; byte < 256 && !m_pairs; ++byte) {
        m_countLines = m_countLines || (m_entryOf[byte] == kSpecial &&
                                        !IsLineEndByte(static_cast<unsigned char>(byte)));
    }
}

// The positions of a window at which a step may do more than copy a byte; a superset of them is
// harmless, a position missed would be a pattern left unconverted, which the constructor's check
// of every pair against MayStart rules out. For the typed scheme: a doubled vowel in either case
// of its first letter, a mark, a line end, and a byte of 0x80 or more when it has to be checked
// as UTF-8. For a font: any byte of 0x80 or more, and the line ends. A line end kept as it was
// read is copied.
bool StreamConverter::MayStart(unsigned char first, unsigned char second) const {
    const bool lineEnd = m_lineEnd != LineEnd::asRead &&
                         (first == kLf || (m_lineEnd == LineEnd::lf && first == kCr));
    if (!m_pairs) {
        return first >= 0x80 || lineEnd;
    }
    return PatternShape::MayBe(first, second) || lineEnd || (m_toUnicode && first >= 0x80);
}

bool StreamConverter::EveryPatternIsSeen() const {
    if (!m_pairs) {
        return true;
    }
    // A pair that is copied passes whatever its shape; only the others are looked at, which
    // spares the start of every run most of the 65,536 tests.
    for (std::size_t key = 0; key < m_entryOf.size(); ++key) {
        const std::uint8_t index = m_entryOf[key];
        if (index == kCopy) {
            continue;
        }
        const auto pair = static_cast<std::uint16_t>(key);
        unsigned char bytes[2];
        std::memcpy(bytes, &pair, sizeof bytes);  // as PairAt reads a pair
        const Kind kind = m_entries[index].kind;
        const bool isRow = kind == replace || kind == capital;
        // A candidate is either a row or a byte that is copied; every row is a candidate.
        if (isRow != PatternShape::MayBe(bytes[0], bytes[1])) {
            return false;
        }
    }
    return true;
}

// The table of the plain windows: for each candidate of a window, a pair that may be a pattern
// or a byte of 0x80 or more of a font, what it becomes. Outside plain windows, Step decides.
bool StreamConverter::MakeFastEntries() {
    using stream_windows::Fast;
    m_fast.assign(m_pairs ? 65536 : 256, Fast{{}, stream_windows::kSlow});
    // By pair in the machine's order, as PairAt reads it.
    for (std::size_t key = 0; key < m_fast.size(); ++key) {
        const std::uint16_t pair = static_cast<std::uint16_t>(key);
        char bytes[2];
        std::memcpy(bytes, &pair, sizeof bytes);
        const char first = m_pairs ? bytes[0] : static_cast<char>(key);
        const std::uint8_t index = m_entryOf[key];
        const Entry& entry = m_entries[index];
        Fast& fast = m_fast[key];
        if (index == kCopy) {
            fast = {{first}, 1};
        } else if (entry.kind == replace || entry.kind == capital) {
            if (entry.length > sizeof fast.bytes) {
                return false;
            }
            std::memcpy(fast.bytes, entry.bytes, entry.length);
            fast.meta = static_cast<std::uint8_t>(
                entry.length | (entry.taken == 2 ? stream_windows::kTakesTwo : 0));
        }
    }
    return true;
}

// Plain::high from the fast entries: a font into another font, each byte one byte. The byte that
// marks a byte the target lacks is one that no other byte becomes.
bool StreamConverter::MakeHighBytes() {
    std::array<bool, 256> taken{};
    for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
        const stream_windows::Fast& fast = m_fast[byte];
        if ((fast.meta & stream_windows::kSlow) == 0) {
            if ((fast.meta & stream_windows::kLength) != 1) {
                return false;
            }
            taken[static_cast<unsigned char>(fast.bytes[0])] = true;
        }
    }
    std::size_t slowByte = 0;
    while (taken[slowByte]) {
        ++slowByte;  // at most 128 of the 256 are taken
    }
    m_plain.slowByte = static_cast<std::uint8_t>(slowByte);
    for (std::size_t byte = 0x80; byte < 0x100; ++byte) {
        const stream_windows::Fast& fast = m_fast[byte];
        m_high[byte - 0x80] = (fast.meta & stream_windows::kSlow) != 0
                                  ? m_plain.slowByte
                                  : static_cast<std::uint8_t>(fast.bytes[0]);
    }
    return true;
}

#if AKKHARIN_STREAM_VECTORS
template <bool kPairs>
inline unsigned StreamConverter::MayStartAt(__m128i first, __m128i second) const {
    __m128i lineEnd = m_lineEnd == LineEnd::asRead ? _mm_setzero_si128() : Equal(first, kLf);
    if (m_lineEnd == LineEnd::lf) {
        lineEnd = _mm_or_si128(lineEnd, Equal(first, kCr));
    }
    if (!kPairs) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(first, lineEnd)));
    }
    unsigned mask =
        PatternShape::MayBeAt(first, second) | static_cast<unsigned>(_mm_movemask_epi8(lineEnd));
    if (m_toUnicode) {
        mask |= static_cast<unsigned>(_mm_movemask_epi8(first));
    }
    return mask;
}
#endif

bool StreamConverter::EveryStepIsSeen() const {
    // Only what is not simply copied needs to be seen; a font's bytes do not depend on the next.
    for (std::size_t key = 0; key < m_entryOf.size(); ++key) {
        if (m_entryOf[key] == kCopy) {
            continue;
        }
        unsigned char bytes[2] = {static_cast<unsigned char>(key), 0};
        if (m_pairs) {
            const auto pair = static_cast<std::uint16_t>(key);
            std::memcpy(bytes, &pair, sizeof bytes);  // as PairAt reads a pair
        }
        const bool plainCr = bytes[0] == kCr && m_lineEnd == LineEnd::crlf;
        if (!plainCr && !MayStart(bytes[0], bytes[1])) {
            return false;
        }
    }
    return true;
}

char* StreamConverter::LineEndAt(char* out) {
    if (m_lineEnd == LineEnd::crlf) {
        *out++ = kCr;
    }
    *out++ = kLf;
    return out;
}

// Lines are counted only where a message needs one: the line ends of the block before the
// position, and of the blocks before it, counted when each block is done.
StreamProblem StreamConverter::Where(std::size_t at) const {
    const std::size_t position = m_runBase + at;  // in the block given to Convert
    const char* const begin = m_block;
    const std::size_t line = m_line + CountLineEnds(begin, position);
    const void* lastLf = LastLineFeed(begin, position);
    const std::size_t column =
        lastLf ? position - static_cast<std::size_t>(static_cast<const char*>(lastLf) - begin)
               : m_offset + position - m_lineStart + 1;
    return {line, column, 0};
}

void StreamConverter::Unknown(std::size_t at, unsigned char byte) {
    StreamProblem problem = Where(at);
    problem.character = byte;
    m_problems.push_back(problem);
}

// The bytes that are not simply looked up: line ends, UTF-8 to be checked
// and bytes the target cannot show. Advances at past what it handled.
char* StreamConverter::Special(const char* in, std::size_t& at, std::size_t size, char previous,
                               char* out) {
    const char byte = in[at];
    if (byte == kLf || (byte == kCr && at + 1 < size && in[at + 1] == kLf)) {
        // A CR copied with the bytes before it is already out: only its LF is missing.
        const bool crAlreadyOut = m_lineEnd == LineEnd::crlf && byte == kLf && previous == kCr;
        at += byte == kCr ? 2 : 1;
        if (crAlreadyOut) {
            *out++ = kLf;
            return out;
        }
        return LineEndAt(out);
    }
    if (byte == kCr) {
        *out++ = byte;
        ++at;
        return out;
    }
    const auto value = static_cast<unsigned char>(byte);
    if (m_pairs) {
        // Into UTF-8: a valid character passes as it is, any other byte as its Windows-1252
        // character.
        char32_t character = 0;
        const int length = DecodeUtf8At(std::string_view(in, size), at, &character);
        if (length > 0) {
            std::memcpy(out, in + at, static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
            return out + length;
        }
        if (const std::size_t line = Where(at).line; m_lastLineNotUtf8 != line) {
            m_lastLineNotUtf8 = line;
            ++m_linesNotUtf8;
        }
        std::string utf8;
        AppendUtf8(utf8, Windows1252ToUnicode(value));
        std::memcpy(out, utf8.data(), utf8.size());
        ++at;
        return out + utf8.size();
    }
    Unknown(at, value);
    *out++ = '?';
    ++at;
    return out;
}

// One step of the conversion at in[at]: a byte or a pair, looked up. The tables come in as
// locals: stores through out may alias anything, and would make members be read again.
template <bool kPairs>
inline char* StreamConverter::Step(const Lookup& lookup, const char* in, std::size_t& at,
                                   std::size_t size, std::size_t begin, char before, char* out) {
    const std::uint8_t index = kPairs ? lookup.entryOf[PairAt(in + at)]
                                      : lookup.entryOf[static_cast<unsigned char>(in[at])];
    if (index == kCopy) {
        *out++ = in[at++];
        return out;
    }
    const Entry& entry = lookup.entries[index];
    if (entry.kind == capital && in[at + 2] == in[at + 1]) {
        *out++ = in[at++];  // the capital gives way to the doubled vowel after it
        return out;
    }
    if (entry.kind == special) {
        const char previous = at > begin ? in[at - 1] : before;
        if (in[at] == kLf && lookup.crlf) {
            if (previous != kCr) {
                *out++ = kCr;
            }
            *out++ = kLf;
            ++at;
            return out;
        }
        return Special(in, at, size, previous, out);
    }
    std::memcpy(out, entry.bytes, sizeof entry.bytes);
    at += entry.taken;
    return out + entry.length;
}

template <bool kPairs>
char* StreamConverter::Run(const char* in, std::size_t begin, std::size_t end, std::size_t size,
                           char previous, char* out, std::size_t* stop) {
    const Lookup lookup{m_entryOf.data(), m_entries.data(), m_lineEnd == LineEnd::crlf};
    std::size_t at = begin;
#if AKKHARIN_STREAM_VECTORS
    // Sixteen positions at a time: a window in which nothing can start is copied whole; in the
    // others, the bytes between the positions that may start something are copied in one go and
    // each such position takes one step. The window needs 32 bytes of input after it for its
    // loads and for the steps' lookahead.
    if (m_vectors) {
        while (at + 32 <= end) {
            if (m_plainWindows != nullptr && at > begin) {
                out = m_plainWindows(m_plain, in, at, end, out);
                if (at + 32 > end) {
                    break;
                }
            }
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at + 1));
            unsigned mask = MayStartAt<kPairs>(first, second);
            if (mask == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
                out += 16;
                at += 16;
                continue;
            }
            const std::size_t windowEnd = at + 16;
            std::size_t done = at;
            do {
                const std::size_t position = at + static_cast<std::size_t>(__builtin_ctz(mask));
                mask &= mask - 1;
                if (position < done) {
                    continue;  // the second byte of a pair taken by the step before
                }
                out = CopyUpTo(out, in, done, position);
                done = position;
                out = Step<kPairs>(lookup, in, done, size, begin, previous, out);
            } while (mask != 0);
            if (done < windowEnd) {
                out = CopyUpTo(out, in, done, windowEnd);
                done = windowEnd;
            }
            at = done;
        }
    }
#endif
    while (at < end) {
        out = Step<kPairs>(lookup, in, at, size, begin, previous, out);
    }
    *stop = at;
    return out;
}

std::size_t StreamConverter::Convert(const char* in, std::size_t size, bool last, char* out,
                                     std::size_t* written) {
    char* const start = out;
    if (m_finished) {
        *written = 0;
        return size;  // nothing after the end of the input is read
    }
    std::size_t taken = 0;
    m_block = in;
    m_runBase = 0;
    // Every position up to here has its lookahead in the block.
    const std::size_t safe = size > kMaxCarry ? size - kMaxCarry : 0;
    out = m_pairs ? Run<true>(in, 0, safe, size, m_lastByte, out, &taken)
                  : Run<false>(in, 0, safe, size, m_lastByte, out, &taken);
    // No pattern or character reads past a line end: a block that ends with one is converted to
    // its end, so that a line typed or piped in is written as soon as it is whole.
    const bool lineEnded = size > 0 && in[size - 1] == kLf;
    if ((last || lineEnded) && taken < size) {
        // The last few bytes, followed by NULs that no pattern holds.
        char tail[2 * kMaxCarry + 2] = {};
        const std::size_t rest = size - taken;
        std::memcpy(tail, in + taken, rest);
        const char previous = taken > 0 ? in[taken - 1] : m_lastByte;
        m_runBase = taken;
        std::size_t tailTaken = 0;
        out = m_pairs ? Run<true>(tail, 0, rest, rest, previous, out, &tailTaken)
                      : Run<false>(tail, 0, rest, rest, previous, out, &tailTaken);
        taken += tailTaken;
    }
    if (taken > 0) {
        m_anyByte = true;
        m_lastByte = in[taken - 1];
    }
    if (const void* lastLf = m_countLines ? LastLineFeed(in, taken) : nullptr) {
        m_line += CountLineEnds(in, taken);
        m_lineStart =
            m_offset + static_cast<std::size_t>(static_cast<const char*>(lastLf) - in) + 1;
    }
    m_offset += taken;
    if (last) {
        if (m_endLastLine && m_anyByte && m_lastByte != kLf) {
            out = LineEndAt(out);
        }
        m_finished = true;
    }
    *written = static_cast<std::size_t>(out - start);
    return m_finished ? size : taken;
}

namespace stream_windows {

char* PlainWindowsSse2(const Plain& plain, const char* in, std::size_t& at, std::size_t end,
                       char* out) {
#if AKKHARIN_STREAM_VECTORS
    return ConvertPlainWindows<Sse2>(plain, in, at, end, out);
#else
    static_cast<void>(plain);
    static_cast<void>(in);
    static_cast<void>(end);
    return out;
#endif
}

}  // namespace stream_windows

}  // namespace akkharin
