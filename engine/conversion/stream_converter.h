#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define AKKHARIN_STREAM_VECTORS 1
#else
#define AKKHARIN_STREAM_VECTORS 0
#endif

#include "conversion/stream_windows.h"
#include "conversion/text_converter.h"
#include "conversion/text_options.h"
#include "schemes/scheme_registry.h"

namespace akkharin {

// The widest vectors the conversion may use: the widest the processor has, or narrower, which the
// tests choose to hold each width to the same bytes.
enum class StreamVectors { widest, sse2, none };

struct StreamOptions {
    LineEnd lineEnd = LineEnd::asRead;
    ConversionOptions conversion;
    StreamVectors vectors = StreamVectors::widest;
};

// A character that the target cannot show, where it stands in the input.
struct StreamProblem {
    std::size_t line;    // 1-based
    std::size_t column;  // 1-based, in bytes
    char32_t character;  // the source byte
};

// The LFs of the bytes, sixteen at a time.
std::size_t CountLineEnds(const char* bytes, std::size_t size);

// Converts a whole text file as one stream of bytes, block by block, for the directions that read
// bytes one or two at a time: typed scheme to a font or to Unicode, and a font to Unicode or to
// another font. The result is byte for byte that of reading the file line by line (a line ends at
// LF, with the CR before it if there is one), converting each line and writing it with its line
// end as the options say, the last line's ended only where EndsEveryLine says; a 0x1A is a byte
// like any other (where the text ends is the caller's to say).
// Patterns never hold CR or LF, so no pattern
// can span a line end, and the stream can be cut anywhere once the few bytes that a pattern or a
// UTF-8 character may span are carried over: memory stays the same whatever the line length.
class StreamConverter {
  public:
    // The most bytes that converting count input bytes can write.
    static constexpr std::size_t MaxOutput(std::size_t count) { return 3 * count + 8; }
    // The most bytes that Convert leaves untaken for the next call.
    static constexpr std::size_t kMaxCarry = 3;

    static bool Handles(const Scheme& from, const Scheme& to);

    StreamConverter(const Scheme& from, const Scheme& to, StreamOptions options);

    // Converts in[0, size) into out, which has room for MaxOutput(size) bytes, and returns the
    // number of input bytes taken; the rest (at most kMaxCarry) must be given again at the start of
    // the next call, unless last. *written is set to the bytes written. With last, the stream is
    // finished and the final line end has been written.
    std::size_t Convert(const char* in, std::size_t size, bool last, char* out,
                        std::size_t* written);

    bool finished() const { return m_finished; }
    // Characters the target could not show, in input order ('?' was written for each).
    const std::vector<StreamProblem>& problems() const { return m_problems; }
    // Lines that held bytes that were not valid UTF-8 (typed scheme to Unicode).
    std::size_t linesNotUtf8() const { return m_linesNotUtf8; }

  private:
    // What a byte, or a pair starting with it, becomes. kind tells the loop what to do.
    enum Kind : std::uint8_t { copy, replace, capital, special };
    struct Entry {
        char bytes[4] = {};       // written whole, counted by length
        std::uint8_t length = 0;  // bytes of out
        std::uint8_t taken = 1;   // bytes of input
        Kind kind = copy;
    };

    template <bool kPairs>
    char* Run(const char* in, std::size_t begin, std::size_t end, std::size_t size, char previous,
              char* out, std::size_t* stop);
    struct Lookup {
        const std::uint8_t* entryOf;
        const Entry* entries;
        bool crlf;
    };
    template <bool kPairs>
    char* Step(const Lookup& lookup, const char* in, std::size_t& at, std::size_t size,
               std::size_t begin, char before, char* out);
    StreamProblem Where(std::size_t at) const;
    char* Special(const char* in, std::size_t& at, std::size_t size, char previous, char* out);
    bool MayStart(unsigned char first, unsigned char second) const;
    bool EveryStepIsSeen() const;
    bool EveryPatternIsSeen() const;
    bool MakeFastEntries();
    bool MakeHighBytes();
#if AKKHARIN_STREAM_VECTORS
    template <bool kPairs>
    unsigned MayStartAt(__m128i first, __m128i second) const;
#endif
    char* LineEndAt(char* out);
    void Unknown(std::size_t at, unsigned char byte);

    bool m_pairs;  // reading the typed scheme: entries are by pair
    bool m_toUnicode;
    LineEnd m_lineEnd;
    bool m_endLastLine;      // the Windows program's conversion
    bool m_vectors = false;  // the windows of sixteen bytes may be used
    // A plain window (stream_windows.h) is converted by its table, when one is made.
    stream_windows::PlainWindows m_plainWindows = nullptr;
    stream_windows::Plain m_plain{};
    std::vector<stream_windows::Fast> m_fast;
    std::array<std::uint8_t, 128> m_high{};  // Plain::high, when a font becomes another font
    bool m_countLines = false;
    std::vector<std::uint8_t> m_entryOf;  // pair or byte -> index in m_entries
    std::vector<Entry> m_entries;
    bool m_finished = false;
    bool m_anyByte = false;
    char m_lastByte = '\n';
    std::size_t m_offset = 0;       // of the current block in the input
    std::size_t m_line = 1;         // at the start of the current block
    std::size_t m_lineStart = 0;    // offset of the line the current block starts in
    const char* m_block = nullptr;  // the block given to Convert, for messages
    std::size_t m_runBase = 0;      // where in it the bytes of the run start
    std::size_t m_lastLineNotUtf8 = 0;
    std::size_t m_linesNotUtf8 = 0;
    std::vector<StreamProblem> m_problems;
};

}  // namespace akkharin
