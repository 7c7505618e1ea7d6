#include "conversion/letter_stream.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conversion/block_reader.h"
#include "normalization.h"
#include "schemes/compiled_pair.h"
#include "text_bytes.h"
#include "unicode_text.h"

namespace akkharin {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// A block is cut where three characters in a row are ones NFC leaves alone; so far back the cut is
// looked for, which is also the most that is carried into the next block.
constexpr std::size_t kCutSearch = 1024;
constexpr std::size_t kLongestCarry = kCutSearch + 4;
constexpr std::size_t kPadding = 64;  // zeros after the bytes, for the vector loads and look-ahead
// Code points below this are looked up in an array (Latin, the Pali letters, the quotation marks
// and dashes of Windows-1252); the others in a map.
constexpr char32_t kArrayed = 0x2100;
constexpr std::size_t kMostMapped = 4096;  // characters past the array remembered
// Stands, in the typed scheme's look-ahead, for the first unit of any character that is not
// ASCII: no pattern holds it.
constexpr unsigned char kNotAPatternUnit = 0x80;

bool IsAscii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

// What a character becomes.
struct Letter {
    char bytes[4] = {};
    std::uint8_t length = 0;
    bool resolved = false;
    bool unknown = false;  // the target cannot show it; '?' is written
    bool plain = false;    // NFC leaves it alone and never joins it to the character before
    bool spelt = false;    // the typed scheme: a letter, written as its pattern
    // Written as it is, whatever comes before and after: plain, shown, and not a capital pattern
    // that what follows could make read differently.
    bool quick = false;
    unsigned char units[2] = {};  // the typed scheme: what a reader sees first
};

// What is written: a font, the typed scheme (from Unicode, or from a font), Unicode.
enum class Target { font, typed, typedFromFont, unicode };

constexpr bool IsTyped(Target target) {
    return target == Target::typed || target == Target::typedFromFont;
}

// A place written ambiguously, told once its block is done.
struct Told {
    TextPlace place;
    char32_t character;
    std::size_t number;
};

// What a block changes, put back when the block is done again after NFC.
struct Tally {
    std::size_t line = 1;
    std::size_t column = 0;  // characters of the line so far
    std::size_t damagedLines = 0;
    std::size_t lastDamagedLine = 0;
    std::size_t replaced = 0;
    std::size_t ambiguous = 0;
};

class LetterStream {
  public:
    LetterStream(const TextOptions& options, TextEvents& events, TextReport& report)
        : m_options(options),
          m_events(events),
          m_report(report),
          m_letters(*options.from, *options.to, options.conversion),
          m_reading(CompiledPair::For(UnicodeScheme())),
          m_target(options.to->IsFont()                    ? Target::font
                   : options.to->kind != SchemeKind::typed ? Target::unicode
                   : options.from->IsFont()                ? Target::typedFromFont
                                                           : Target::typed),
          m_table(kArrayed) {
        m_asciiStays = true;
        for (char32_t c = 0; c < 0x80; ++c) {
            const Letter& letter = Of(c);
            m_asciiStays = m_asciiStays && !letter.unknown && letter.length == 1 &&
                           static_cast<unsigned char>(letter.bytes[0]) == c;
        }
    }

    Task<> Run(ByteSource& source, ByteSink& sink);

  private:
    Letter Resolve(char32_t c) const;
    const Letter& Of(char32_t c);
    const Letter& OfNew(char32_t c);
    void ConvertBlock(const char* in, std::size_t end, std::size_t size, SinkRoom& sink);
    std::size_t Cut(const char* in, std::size_t size);
    bool StartsThreePlain(const char* in, std::size_t at, std::size_t size);
    void Normalise(const char* in, std::size_t end, std::size_t size);
    template <Target kTarget>
    char* Map(const char* in, std::size_t end, char* out);
    template <Target kTarget>
    char* Step(const char* in, std::size_t& at, char* out);
    char* LineEnd(char* out) const;
    char32_t Decode(const char* in, std::size_t at, std::size_t* length, bool* damaged) const;
    bool PlainAt(const char* in, std::size_t at);
    void Following(const char* in, std::size_t at, unsigned char ahead[2]);
    void CheckSpelling(const Letter& letter, unsigned char unit, const char* in, std::size_t next,
                       char32_t character);
    void Damaged();
    [[noreturn]] void Unknown(char32_t character, bool damaged, unsigned char byte);

    const TextOptions& m_options;
    TextEvents& m_events;
    TextReport& m_report;
    const TextConverter m_letters;
    const CompiledPair& m_reading;
    const Target m_target;
    std::vector<Letter> m_table;  // by code point
    std::unordered_map<char32_t, Letter> m_mapped;
    Letter m_unmapped;  // the last one looked up when the map is full
    bool m_asciiStays = false;

    Tally m_tally;
    Tally m_blockStart;             // as the block being converted found it
    const char* m_block = nullptr;  // its bytes as read
    std::size_t m_blockSize = 0;
    std::vector<Told> m_told;
    bool m_normalised = false;                  // mapping text already in NFC
    bool m_again = false;                       // the block needs NFC and is to be done again
    CodePoints m_decoded;                       // a block that needs NFC, as code points
    std::vector<DamagedUnit> m_damaged;         // its damaged input
    std::vector<std::size_t> m_marks;           // and where that went in m_normal
    CodePoints m_normal;                        // and in NFC
    std::string m_work;                         // and as UTF-8, to be converted
    std::size_t m_workEnd = 0;                  // and where its look-ahead starts
    std::vector<std::size_t> m_composedDamage;  // in m_work: damaged input that NFC joined
    std::size_t m_nextComposed = 0;
    std::vector<char> m_out;
};

Letter LetterStream::Resolve(char32_t c) const {
    Letter letter;
    letter.resolved = true;
    if (c < 0x300 || m_target == Target::typedFromFont) {
        letter.plain = true;  // NFC joins nothing below U+0300 to what comes before
    } else if (normalization::HasBoundaryBefore(c)) {
        std::u32string normal;
        normalization::AppendNfc(std::u32string_view(&c, 1), normal);
        letter.plain = normal.size() == 1 && normal[0] == c;
    }
    CodeUnits converted;
    std::vector<ConversionProblem> problems;
    m_letters.ConvertLine(std::u32string_view(&c, 1), converted, nullptr, problems);
    std::string bytes;
    for (const ConversionProblem& problem : problems) {
        letter.unknown = letter.unknown || problem.kind == ConversionProblem::unknown;
    }
    if (m_target == Target::font) {
        bytes.push_back(static_cast<char>(converted.at(0)));
    } else if (IsTyped(m_target) && converted.size() == 2) {
        letter.spelt = true;
        bytes = {static_cast<char>(converted[0]), static_cast<char>(converted[1])};
        letter.units[0] = static_cast<unsigned char>(converted[0]);
        letter.units[1] = static_cast<unsigned char>(converted[1]);
    } else {
        AppendUtf8(bytes, converted.at(0));
        letter.units[0] =
            converted[0] < 0x80 ? static_cast<unsigned char>(converted[0]) : kNotAPatternUnit;
    }
    letter.length = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(letter.bytes, bytes.data(), bytes.size());
    const bool capital =
        letter.spelt && m_reading.IsCapital(m_reading.RowOfPair(
                            CompiledPair::PairIndex(letter.units[0], letter.units[1])));
    letter.quick = letter.plain && !letter.unknown && !capital && c >= 0x80;
    return letter;
}

inline const Letter& LetterStream::Of(char32_t c) {
    if (c < kArrayed && m_table[c].resolved) {
        return m_table[c];
    }
    return OfNew(c);
}

const Letter& LetterStream::OfNew(char32_t c) {
    if (c < kArrayed) {
        return m_table[c] = Resolve(c);
    }
    if (const auto found = m_mapped.find(c); found != m_mapped.end()) {
        return found->second;
    }
    if (m_mapped.size() < kMostMapped) {
        return m_mapped.emplace(c, Resolve(c)).first->second;
    }
    m_unmapped = Resolve(c);
    return m_unmapped;
}

// The character at in[at], which has bytes after it to read (the block's look-ahead or padding).
// A byte that is not UTF-8 is its Windows-1252 character.
inline char32_t LetterStream::Decode(const char* in, std::size_t at, std::size_t* length,
                                     bool* damaged) const {
    const auto first = static_cast<unsigned char>(in[at]);
    *damaged = false;
    if (m_target == Target::typedFromFont) {
        *length = 1;  // a font's byte is its character
        return first;
    }
    char32_t c = 0;
    const int decoded = DecodeUtf8At(std::string_view(in, at + 4), at, &c);
    if (decoded > 0) {
        *length = static_cast<std::size_t>(decoded);
        return c;
    }
    *damaged = true;
    *length = 1;
    return Windows1252ToUnicode(first);
}

// An LF, or the LF of a CR LF whose CR is out already where line ends are kept as they were read.
char* LetterStream::LineEnd(char* out) const {
    if (m_options.lineEnd == LineEnd::crlf) {
        *out++ = '\r';
    }
    *out++ = '\n';
    return out;
}

bool LetterStream::PlainAt(const char* in, std::size_t at) {
    if (IsAscii(in[at])) {
        return true;
    }
    std::size_t length = 0;
    bool damaged = false;
    return Of(Decode(in, at, &length, &damaged)).plain;
}

// The first two units that a reader of the typed scheme sees after in[at], to the end of the line;
// 0 where there are none.
void LetterStream::Following(const char* in, std::size_t at, unsigned char ahead[2]) {
    ahead[0] = ahead[1] = 0;
    for (int got = 0; got < 2;) {
        const auto byte = static_cast<unsigned char>(in[at]);
        if (byte == kLf || (byte == kCr && in[at + 1] == '\n')) {
            return;
        }
        if (byte < 0x80) {
            ahead[got++] = byte;
            ++at;
            continue;
        }
        std::size_t length = 0;
        bool damaged = false;
        const Letter& letter = Of(Decode(in, at, &length, &damaged));
        ahead[got++] = letter.units[0];
        if (got < 2 && letter.spelt) {
            ahead[got++] = letter.units[1];
        }
        at += length;
    }
}

// A reader of the typed scheme takes pairs from the left: a letter is written ambiguously when its
// pattern and what follows do not read back as the pattern, any other character when it and what
// follows read as one ("a" before "a", "." before "t", "Ā" before "a").
void LetterStream::CheckSpelling(const Letter& letter, unsigned char unit, const char* in,
                                 std::size_t next, char32_t character) {
    unsigned char ahead[2];
    Following(in, next, ahead);
    const bool misread =
        letter.spelt
            ? m_reading.Taken(letter.units[0], letter.units[1], ahead[0]) == CompiledPair::kNone
            : ahead[0] != 0 && m_reading.Taken(unit, ahead[0], ahead[1]) != CompiledPair::kNone;
    if (misread) {
        m_told.push_back({{m_tally.line, m_tally.column}, character, ++m_tally.ambiguous});
    }
}

void LetterStream::Damaged() {
    if (m_tally.lastDamagedLine != m_tally.line) {
        m_tally.lastDamagedLine = m_tally.line;
        ++m_tally.damagedLines;
    }
}

void LetterStream::Unknown(char32_t character, bool damaged, unsigned char byte) {
    // The lines told as damaged are those of all the input read, as when every block is read
    // through before it is converted.
    std::size_t line = m_blockStart.line;
    std::size_t last = m_blockStart.lastDamagedLine;
    std::size_t lines = m_blockStart.damagedLines;
    for (std::size_t at = 0; at < m_blockSize;) {
        const auto first = static_cast<unsigned char>(m_block[at]);
        char32_t c = 0;
        const int length = first < 0x80 ? 1 : DecodeUtf8At({m_block, m_blockSize}, at, &c);
        if (length < 0) {
            break;  // a character that the next read completes
        }
        if (length == 0 && last != line) {
            last = line;
            ++lines;
        }
        line += first == kLf;
        at += length > 0 ? static_cast<std::size_t>(length) : 1;
    }
    m_report.linesNotUtf8 = lines;
    std::optional<DamagedUnit> damage;
    if (damaged) {
        damage = DamagedUnit{DamagedUnit::notUtf8, 0, byte};
    }
    throw UnshowableCharacter({m_tally.line, m_tally.column}, character, damage);
}

// A character of two or three bytes that has been met before, found without a call: most letters
// of Pali. Null for any other, which takes a step.
inline const Letter* Known(const Letter* table, const char* in, std::size_t at,
                           std::size_t* length) {
    const auto first = static_cast<unsigned char>(in[at]);
    const auto second = static_cast<unsigned char>(in[at + 1]);
    if ((second & 0xC0) != 0x80) {
        return nullptr;
    }
    char32_t c = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        c = (static_cast<char32_t>(first & 0x1F) << 6) | (second & 0x3F);
        *length = 2;
    } else if (first >= 0xE1 && first <= 0xE2) {
        // Only these lead bytes reach the array.
        const auto third = static_cast<unsigned char>(in[at + 2]);
        if ((third & 0xC0) != 0x80) {
            return nullptr;
        }
        c = (static_cast<char32_t>(first & 0x0F) << 12) |
            (static_cast<char32_t>(second & 0x3F) << 6) | (third & 0x3F);
        *length = 3;
    } else {
        return nullptr;
    }
    if (c >= kArrayed || !table[c].resolved) {
        return nullptr;
    }
    return &table[c];
}

// Writes a known character that is written as it is, whatever is around it; returns null, taking
// nothing, for any other.
inline char* Quick(const Letter* table, const char* in, std::size_t& at, char* out) {
    std::size_t length = 0;
    const Letter* const letter = Known(table, in, at, &length);
    if (letter == nullptr || !letter->quick) {
        return nullptr;
    }
    std::memcpy(out, letter->bytes, sizeof letter->bytes);
    at += length;
    return out + letter->length;
}

// A font's byte of 0x80 or more that has been met before and is written as it is, whatever is
// around it; null, taking nothing, for any other.
inline char* QuickByte(const Letter* table, const char* in, std::size_t& at, char* out) {
    const Letter& letter = table[static_cast<unsigned char>(in[at])];
    if (!letter.quick) {
        return nullptr;
    }
    std::memcpy(out, letter.bytes, sizeof letter.bytes);
    ++at;
    return out + letter.length;
}

// Into the typed scheme: writes an ASCII character that cannot be read as the start of a pattern
// with the first unit after it, and the character after it too, when Quick would and it is before
// end; returns null, taking nothing, when that takes a closer look. *characters is set to the
// characters taken.
template <bool kFontBytes>
inline char* QuickUnit(const Letter* table, const CompiledPair& reading, const char* in,
                       std::size_t& at, std::size_t end, char* out, std::size_t* characters) {
    const auto unit = static_cast<unsigned char>(in[at]);
    const auto next = static_cast<unsigned char>(in[at + 1]);
    if (unit >= 0x80 || unit == '\r' || unit == '\n') {
        return nullptr;
    }
    if (next < 0x80) {
        if (reading.RowOfPair(CompiledPair::PairIndex(unit, next)) != CompiledPair::kNone) {
            return nullptr;
        }
        *out = static_cast<char>(unit);
        ++at;
        *characters = 1;
        return out + 1;
    }
    std::size_t length = 1;
    const Letter* const letter = kFontBytes ? (table[next].resolved ? &table[next] : nullptr)
                                            : Known(table, in, at + 1, &length);
    if (letter == nullptr ||
        reading.RowOfPair(CompiledPair::PairIndex(unit, letter->units[0])) != CompiledPair::kNone) {
        return nullptr;
    }
    *out++ = static_cast<char>(unit);
    ++at;
    *characters = 1;
    if (letter->quick && at < end) {  // the character after it may be the next block's
        std::memcpy(out, letter->bytes, sizeof letter->bytes);
        out += letter->length;
        at += length;
        *characters = 2;
    }
    return out;
}

// One character at in[at], or a line end. Sets m_again, and leaves out as it was, when the
// character shows that the block is not in NFC.
template <Target kTarget>
inline char* LetterStream::Step(const char* in, std::size_t& at, char* out) {
    const auto byte = static_cast<unsigned char>(in[at]);
    if (byte == kLf) {
        ++at;
        ++m_tally.line;
        m_tally.column = 0;
        return LineEnd(out);
    }
    if (byte == kCr && in[at + 1] == '\n') {
        ++at;  // the line's end is written with its LF
        if (m_options.lineEnd == LineEnd::asRead) {
            *out++ = '\r';
        }
        return out;
    }
    char32_t c = byte;
    std::size_t length = 1;
    bool damaged = false;
    if (byte >= 0x80) {
        c = Decode(in, at, &length, &damaged);
    }
    // A copy: looking ahead may look up another character where the map keeps no more.
    const Letter letter = Of(c);
    if (!letter.plain && !m_normalised) {
        m_again = true;
        return out;
    }
    ++m_tally.column;
    if (damaged || (m_normalised && m_nextComposed < m_composedDamage.size() &&
                    m_composedDamage[m_nextComposed] == at)) {
        m_nextComposed += !damaged;
        Damaged();
    }
    if constexpr (IsTyped(kTarget)) {
        CheckSpelling(letter, letter.units[0], in, at + length, c);
    }
    if (kTarget == Target::font && letter.unknown) {
        if (!m_options.conversion.replaceUnknown) {
            // What follows may yet join it into a character that can be shown.
            if (!m_normalised && !PlainAt(in, at + length)) {
                m_again = true;
                return out;
            }
            Unknown(c, damaged, byte);
        }
        ++m_tally.replaced;
    }
    std::memcpy(out, letter.bytes, sizeof letter.bytes);
    at += length;
    return out + letter.length;
}

// Converts the characters of in[0, end) into out, which has room for 3 * end + kPadding bytes, and
// returns the end of what it wrote. The bytes of in from end on are the look-ahead, then padding.
template <Target kTarget>
char* LetterStream::Map(const char* in, std::size_t end, char* out) {
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: ASCII that stays as it is is copied, and each position where a
    // character needs looking up (not ASCII, a line end, for the typed scheme a place that may be
    // read as a pattern) takes one step.
    if (m_asciiStays) {
        // A local: a store through out could otherwise be the table's address changing.
        const Letter* const table = m_table.data();
        // Damaged input that NFC joined is noted as each such character is stepped over.
        const bool quickAllowed = m_composedDamage.empty() || !m_normalised;
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        while (at + 16 <= end) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
            __m128i stops = _mm_or_si128(
                first, _mm_or_si128(_mm_cmpeq_epi8(first, lf), _mm_cmpeq_epi8(first, cr)));
            unsigned mask = 0;
            if constexpr (IsTyped(kTarget)) {
                const __m128i second =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at + 1));
                // A mark or a vowel before a character that is not ASCII may be read with the
                // pattern that character is written as.
                const __m128i vowel = _mm_or_si128(_mm_set1_epi8(0x20), first);
                const __m128i mayStart = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(vowel, _mm_set1_epi8('a')),
                                 _mm_or_si128(_mm_cmpeq_epi8(vowel, _mm_set1_epi8('i')),
                                              _mm_cmpeq_epi8(vowel, _mm_set1_epi8('u')))),
                    _mm_or_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8('.')),
                                 _mm_or_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8('~')),
                                              _mm_cmpeq_epi8(first, _mm_set1_epi8('"')))));
                stops = _mm_or_si128(stops, _mm_and_si128(mayStart, second));
                mask = PatternShape::MayBeAt(first, second);
            }
            mask |= static_cast<unsigned>(_mm_movemask_epi8(stops));
            if (mask == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
                out += 16;
                at += 16;
                m_tally.column += 16;
                continue;
            }
            const std::size_t windowEnd = at + 16;
            std::size_t done = at;
            std::size_t column = m_tally.column;
            do {
                const std::size_t position = at + static_cast<std::size_t>(__builtin_ctz(mask));
                // The ASCII before it, as one store of sixteen, the bytes past it written over.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done)));
                out += position - done;
                column += position - done;
                done = position;
                const auto byte = static_cast<unsigned char>(in[done]);
                if (byte == kLf || (byte == kCr && in[done + 1] == '\n')) {
                    // A line end, CR LF or LF alone, written as the options say; a CR just
                    // before the cut goes, and the next block's LF writes the end. Kept as
                    // read, the CR is written as it comes and the LF after it is a line end.
                    if (byte == kCr && m_options.lineEnd == LineEnd::asRead) {
                        *out++ = '\r';
                        ++done;
                    } else if (byte == kLf || done + 1 < end) {
                        out = LineEnd(out);
                        ++m_tally.line;
                        column = 0;
                        done += byte == kCr ? 2 : 1;
                    } else {
                        ++done;
                    }
                    mask = done >= windowEnd ? 0 : mask & (~0u << (done - at));
                    continue;
                }
                std::size_t characters = 1;
                char* quick = nullptr;
                if constexpr (kTarget == Target::typedFromFont) {
                    quick = QuickByte(table, in, done, out);
                    if (quick == nullptr) {
                        quick = QuickUnit<true>(table, m_reading, in, done, end, out, &characters);
                    }
                } else {
                    quick = quickAllowed ? Quick(table, in, done, out) : nullptr;
                    if constexpr (kTarget == Target::typed) {
                        if (quick == nullptr && quickAllowed) {
                            quick =
                                QuickUnit<false>(table, m_reading, in, done, end, out, &characters);
                        }
                    }
                }
                if (quick) {
                    out = quick;
                    column += characters;
                } else {
                    m_tally.column = column;
                    out = Step<kTarget>(in, done, out);
                    if (m_again) {
                        return out;
                    }
                    column = m_tally.column;
                }
                // Past the bytes of the character taken.
                mask = done >= windowEnd ? 0 : mask & (~0u << (done - at));
            } while (mask != 0);
            if (done < windowEnd) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done)));
                out += windowEnd - done;
                column += windowEnd - done;
                done = windowEnd;
            }
            m_tally.column = column;
            at = done;
        }
    }
#endif
    while (at < end) {
        out = Step<kTarget>(in, at, out);
        if (m_again) {
            return out;
        }
    }
    return out;
}

// Whether three whole characters that NFC leaves alone start at in[at], within size.
bool LetterStream::StartsThreePlain(const char* in, std::size_t at, std::size_t size) {
    for (int count = 0; count < 3; ++count) {
        if (at >= size) {
            return false;
        }
        char32_t c = 0;
        const int length = DecodeUtf8At(std::string_view(in, size), at, &c);
        if (length < 0) {
            return false;
        }
        if (length == 0) {
            c = Windows1252ToUnicode(static_cast<unsigned char>(in[at]));
        }
        if (!Of(c).plain) {
            return false;
        }
        at += length > 0 ? static_cast<std::size_t>(length) : 1;
    }
    return true;
}

// Where the conversion of a block that is not the last stops: before three characters that NFC
// leaves alone, so that what comes before is in its final form, and the typed scheme's look-ahead
// is there to read. 0 when the block is too short to tell.
std::size_t LetterStream::Cut(const char* in, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    if (m_target == Target::typedFromFont) {
        return size - 2;  // each byte a character that NFC has no part in
    }
    const std::size_t floor = size > kCutSearch ? size - kCutSearch : 0;
    for (std::size_t at = size - 3; at + 1 > floor + 1; --at) {
        if (IsAscii(in[at]) && IsAscii(in[at + 1]) && IsAscii(in[at + 2])) {
            return at;
        }
    }
    for (std::size_t at = size - 3; at + 1 > floor + 1; --at) {
        const bool starts = IsAscii(in[at]) || static_cast<unsigned char>(in[at]) >= 0xC0;
        if (starts && StartsThreePlain(in, at, size)) {
            return at;
        }
    }
    if (size < kLongestCarry) {
        return 0;
    }
    // A long run of combining marks: cut before the last byte that starts a character (a byte
    // that follows three bytes of 0x80 to 0xBF starts one too), so that none is held longer.
    std::size_t at = size - 1;
    while (at > size - 4 && !IsAscii(in[at]) && static_cast<unsigned char>(in[at]) < 0xC0) {
        --at;
    }
    return at;
}

// Brings in[0, end) to NFC in m_work, followed by the look-ahead in[end, size) and padding. A byte
// that is not UTF-8 and that NFC leaves alone is kept as it is, to be read again as damaged.
void LetterStream::Normalise(const char* in, std::size_t end, std::size_t size) {
    // The buffers are kept from block to block: allocating them afresh costs more than NFC.
    m_decoded.clear();
    m_damaged.clear();
    m_normal.clear();
    m_marks.clear();
    InputDecoder(false, false).Decode(std::string_view(in, end), true, m_decoded, &m_damaged);
    for (const DamagedUnit& unit : m_damaged) {
        m_marks.push_back(unit.at);
    }
    NfcNormalizer().Normalize(m_decoded, true, m_normal, &m_marks);
    m_work.clear();
    m_composedDamage.clear();
    m_nextComposed = 0;
    std::size_t mark = 0;
    for (std::size_t i = 0; i < m_normal.size(); ++i) {
        bool kept = false;
        bool composed = false;
        for (; mark < m_marks.size() && m_marks[mark] == i; ++mark) {
            const auto byte = static_cast<unsigned char>(m_damaged[mark].what);
            if (!kept && !composed && m_normal[i] == Windows1252ToUnicode(byte)) {
                m_work.push_back(static_cast<char>(byte));
                kept = true;
            } else if (!kept) {
                composed = true;
            }
        }
        if (!kept) {
            if (composed) {
                m_composedDamage.push_back(m_work.size());
            }
            AppendUtf8(m_work, m_normal[i]);
        }
    }
    m_workEnd = m_work.size();
    m_work.append(in + end, size - end);
    m_work.append(kPadding, '\0');
    m_normalised = true;
}

void LetterStream::ConvertBlock(const char* in, std::size_t end, std::size_t size, SinkRoom& sink) {
    const Tally before = m_tally;
    m_blockStart = before;
    m_block = in;
    m_blockSize = size;
    m_told.clear();
    m_composedDamage.clear();
    m_normalised = false;
    m_again = false;
    const char* from = in;
    std::size_t count = end;
    for (;;) {
        char* const out = sink.Room(3 * count + kPadding);
        char* written = nullptr;
        switch (m_target) {
            case Target::font:
                written = Map<Target::font>(from, count, out);
                break;
            case Target::typed:
                written = Map<Target::typed>(from, count, out);
                break;
            case Target::typedFromFont:
                written = Map<Target::typedFromFont>(from, count, out);
                break;
            case Target::unicode:
                written = Map<Target::unicode>(from, count, out);
                break;
        }
        if (!m_again) {
            m_report.linesNotUtf8 = m_tally.damagedLines;
            m_report.replaced = m_tally.replaced;
            for (const Told& told : m_told) {
                m_events.Ambiguous(told.place, told.character, told.number);
            }
            m_report.ambiguous = m_tally.ambiguous;
            sink.Wrote(static_cast<std::size_t>(written - out));
            break;
        }
        // A character that NFC could change: the block again, in NFC.
        m_tally = before;
        m_told.clear();
        m_again = false;
        Normalise(in, end, size);
        from = m_work.data();
        count = m_workEnd;
    }
}

Task<> LetterStream::Run(ByteSource& source, ByteSink& sink) {
    BlockReader in(source, kLongestCarry, kPadding);
    SinkRoom room(sink);
    bool first = true;
    for (bool last = false; !last;) {
        while (!in.Read()) {
            co_await MoreInput{};
        }
        last = in.last();
        if (first) {
            // A line written whole, as a person types it, need not wait for more.
            const bool lineEnded = in.size() > 0 && in.data()[in.size() - 1] == '\n';
            if (in.size() < 3 && !last && !lineEnded) {
                continue;  // the first bytes tell a byte order mark
            }
            first = false;
            if (m_target != Target::typedFromFont &&
                std::string_view(in.data(), in.size()).starts_with(kByteOrderMark)) {
                in.Consumed(3);
            }
        }
        // NFC joins nothing to a line end, and the typed scheme looks no further: a block that
        // ends with one is converted whole, so that a line piped in is written when it is.
        const bool lineEnded = in.size() > 0 && in.data()[in.size() - 1] == '\n';
        const std::size_t end = last || lineEnded ? in.size() : Cut(in.data(), in.size());
        ConvertBlock(in.data(), end, in.size(), room);
        in.Consumed(end);
    }
    m_report.linesNotUtf8 = m_tally.damagedLines;
}

}  // namespace

Task<> ConvertLetterStream(ByteSource& source, ByteSink& sink, const TextOptions& options,
                           TextEvents& events, TextReport& report) {
    LetterStream stream(options, events, report);
    co_await stream.Run(source, sink);
}

}  // namespace akkharin
