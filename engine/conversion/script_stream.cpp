#include "conversion/script_stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "conversion/block_reader.h"
#include "conversion/roman_words.h"
#include "conversion/text_converter.h"
#include "normalization.h"
#include "thread_room.h"
#include "unicode_text.h"

namespace akkharin {

namespace {

// A line longer than this many bytes is converted in pieces, each cut before a space or tab.
constexpr std::size_t kLongestPiece = 256 * 1024;
// With threads, the lines of blocks this large are converted in parts side by side.
constexpr std::size_t kParallelBlock = 4 * 1024 * 1024;

// How many threads convert the parts of a block: a processor each but the one of the thread that
// reads and writes, one at least and twelve at most, as many as a limit on the address space
// leaves room for beside two blocks' work (their text as it goes through the stages, some 32
// bytes for a byte read); none where there are no threads (the browser's build).
std::size_t Parts() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;
#else
    return ThreadsWithinAddressLimit(
        std::clamp<std::size_t>(std::max(std::thread::hardware_concurrency(), 2u) - 1, 1, 12),
        32 * kParallelBlock);
#endif
}

// Whether NFC would leave a line as it is, told a character at a time: a character that NFC
// leaves alone and never joins to the one before is fine anywhere (most are); any other is fine
// where NFC leaves it and the one before it alone as a pair, and a mark after a mark where NFC
// leaves it alone with the last character that is no mark too (NFC joins a character to one that
// is not next to it only across marks). What each character and pair is, is asked of the Unicode
// library once.
class NfcCheck {
  public:
    // before: the character before c; starter: the last one before c that is no mark.
    bool Keeps(char32_t before, char32_t starter, char32_t c) {
        const std::uint8_t kind = KindOf(c);
        if (kind == kPlain) {
            return true;
        }
        if (kind == kMark && KindOf(before) == kMark && !PairKeeps(starter, c)) {
            return false;
        }
        return PairKeeps(before, c);
    }

    bool IsMark(char32_t c) { return KindOf(c) == kMark; }

  private:
    bool PairKeeps(char32_t before, char32_t c) {
        const std::uint64_t key = (std::uint64_t{before} << 21) | c;
        const auto found = m_pairs.find(key);
        if (found != m_pairs.end()) {
            return found->second;
        }
        const char32_t pair[] = {before, c};
        std::u32string normal;
        normalization::AppendNfc(std::u32string_view(pair, 2), normal);
        const bool keeps = normal == std::u32string_view(pair, 2);
        m_pairs.emplace(key, keeps);
        return keeps;
    }

    static constexpr std::uint8_t kUnknown = 0, kPlain = 1, kOther = 2, kMark = 3;
    std::uint8_t KindOf(char32_t c) {
        if (c < 0x300) {
            return kPlain;
        }
        if (c >= m_known.size()) {
            return Ask(c);
        }
        std::uint8_t& known = m_known[c];
        if (known == kUnknown) {
            known = Ask(c);
        }
        return known;
    }
    static std::uint8_t Ask(char32_t c) {
        if (normalization::CombiningClass(c) != 0) {
            return kMark;
        }
        if (!normalization::HasBoundaryBefore(c)) {
            return kOther;
        }
        std::u32string normal;
        normalization::AppendNfc(std::u32string_view(&c, 1), normal);
        return normal.size() == 1 && normal[0] == c ? kPlain : kOther;
    }
    std::vector<std::uint8_t> m_known = std::vector<std::uint8_t>(0x20000);
    std::unordered_map<std::uint64_t, bool> m_pairs;
};

char* PutUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

class Lines {
  public:
    explicit Lines(const TextOptions& options) : m_options(options) {
        const bool above = options.conversion.niggahita == NiggahitaForm::dotAbove;
        m_niggahita = above ? 0x1E41 : 0x1E43;
        m_capitalNiggahita = above ? 0x1E40 : 0x1E42;
        if (options.from->IsScript()) {
            m_reader.emplace(*options.from->script, m_niggahita);
        }
        if (options.to->IsScript()) {
            m_writer.emplace(*options.to->script, options.conversion.spelling);
        }
        // Typed text is read into Roman Unicode first, a line at a time as by line.
        if (options.from->kind == SchemeKind::typed) {
            m_typed =
                std::make_unique<TextConverter>(*options.from, UnicodeScheme(), options.conversion);
        }
    }

    // How a line, or a piece of one, ended in the input.
    enum class Ending { none, lf, crlf };

    // Converts a line, or a piece of one (no line end then), from its bytes.
    void Convert(std::string_view bytes, Ending ending) {
        // Decoded through a cursor into room for a character a byte, kept from line to line.
        if (m_decoded.size() < bytes.size()) {
            m_decoded.resize(bytes.size());
        }
        char32_t* cursor = m_decoded.data();
        bool plain = true;
        bool damaged = false;
        char32_t before = U'\n';
        char32_t starter = U'\n';
        for (std::size_t at = 0; at < bytes.size();) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            if (byte < 0x80) {
                *cursor++ = byte;
                before = starter = byte;
                ++at;
                continue;
            }
            char32_t c = 0;
            const int length = ReadUtf8At(bytes, at, &c);
            if (length <= 0) {
                damaged = true;
                break;
            }
            plain = plain && m_nfc.Keeps(before, starter, c);
            before = c;
            if (!m_nfc.IsMark(c)) {
                starter = c;
            }
            *cursor++ = c;
            at += static_cast<std::size_t>(length);
        }
        CodeUnitsView line(m_decoded.data(), static_cast<std::size_t>(cursor - m_decoded.data()));
        if (damaged) {
            // Bytes that are not UTF-8 are read as their Windows-1252 characters, as everywhere.
            m_decoded.clear();
            InputDecoder(false, false).Decode(bytes, true, m_decoded);
            line = m_decoded;
            if (!m_lineDamaged) {
                ++m_damagedLines;
                m_lineDamaged = true;
            }
            plain = false;
        }
        // Typed text is read as it is, as by line.
        if (!plain && !m_typed) {
            m_normal.clear();
            NfcNormalizer().Normalize(line, true, m_normal);
            line = m_normal;
        }
        CodeUnitsView roman = line;
        if (m_reader) {
            m_roman.clear();
            m_reader->Read(line, m_roman, nullptr);
            roman = m_roman;
        } else if (m_typed) {
            // Into Unicode nothing goes unshown: no problem to report.
            m_roman.clear();
            m_problems.clear();
            m_typed->ConvertLine(line, m_roman, nullptr, m_problems);
            roman = m_roman;
        }
        CodeUnitsView converted = roman;
        if (m_writer) {
            m_converted.clear();
            WritePaliWords(*m_writer, roman, m_converted, nullptr, m_left);
            converted = m_converted;
        } else if (m_reader) {
            // Into Unicode: the niggahita that the text held in another form too, as in Roman.
            for (char32_t& c : m_roman) {
                c = InForm(c);
            }
        }
        // Written as UTF-8 through a cursor into room for four bytes a character and a line end.
        char* put = Room(converted.size() * 4 + 2);
        for (const char32_t c : converted) {
            put = PutUtf8(put, c);
        }
        if (ending != Ending::none) {
            for (const char* end = LineEndBytes(m_options.lineEnd, ending == Ending::crlf); *end;) {
                *put++ = *end++;
            }
            m_lineDamaged = false;
        }
        m_used = static_cast<std::size_t>(put - m_out.data());
    }

    // The bytes converted so far, handed to sink.
    void Flush(ByteSink& sink) {
        if (m_used > 0) {
            sink.Write(std::string_view(m_out.data(), m_used));
            m_used = 0;
        }
    }

    std::size_t pending() const { return m_used; }
    // The lines found damaged since this was asked last.
    std::size_t TakeDamagedLines() { return std::exchange(m_damagedLines, 0); }
    LeftInRoman TakeLeftInRoman() { return std::exchange(m_left, {}); }
    // Whether the line converted in pieces so far has held bytes that are not UTF-8.
    bool lineDamaged() const { return m_lineDamaged; }

    // Converts the whole lines of region, which ends with a line end.
    void ConvertLines(std::string_view region) {
        std::size_t from = 0;
        while (from < region.size()) {
            const std::size_t end = region.find('\n', from);
            std::size_t lineEnd = end;
            if (lineEnd > from && region[lineEnd - 1] == '\r') {
                --lineEnd;
            }
            Convert(region.substr(from, lineEnd - from), lineEnd < end ? Ending::crlf : Ending::lf);
            from = end + 1;
        }
    }

  private:
    // Room for size bytes after those converted so far; the buffer only grows, and is filled
    // once, when it does.
    char* Room(std::size_t size) {
        if (m_out.size() - m_used < size) {
            m_out.resize(std::max(m_out.size() * 2, m_used + size));
        }
        return m_out.data() + m_used;
    }

    const TextOptions& m_options;
    std::size_t m_damagedLines = 0;
    char32_t InForm(char32_t c) const {
        if (c == 0x1E43 || c == 0x1E41) {
            return m_niggahita;
        }
        if (c == 0x1E42 || c == 0x1E40) {
            return m_capitalNiggahita;
        }
        return c;
    }

    std::optional<ScriptReader> m_reader;
    std::optional<ScriptWriter> m_writer;
    std::unique_ptr<TextConverter> m_typed;
    std::vector<ConversionProblem> m_problems;
    LeftInRoman m_left;
    char32_t m_niggahita = 0x1E43;
    char32_t m_capitalNiggahita = 0x1E42;
    CodeUnits m_roman;
    NfcCheck m_nfc;
    CodeUnits m_decoded;
    CodeUnits m_normal;
    CodeUnits m_converted;
    std::vector<char> m_out;  // the bytes converted so far: the first m_used
    std::size_t m_used = 0;
    bool m_lineDamaged = false;
};

}  // namespace

bool ScriptStreamHandles(const Scheme& from, const Scheme& to) {
    return ((from.kind == SchemeKind::unicode || from.kind == SchemeKind::typed) &&
            to.IsScript()) ||
           (from.IsScript() && to.IsUnicodeText());
}

namespace {

// Threads joined when they go, so that none outlives what it works on, a failure or not.
struct Threads {
    std::vector<std::thread> list;
    ~Threads() { Join(); }
    void Join() {
        for (std::thread& thread : list) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }
};

// The whole lines of a block converted in parts about the same size, cut after a line end, each
// on a thread of its own with a converter of its own; the job holds the block's bytes until its
// threads are done.
class Job {
  public:
    Job(std::vector<char> bytes, std::string_view whole,
        const std::vector<std::unique_ptr<Lines>>& converters)
        : m_bytes(std::move(bytes)), m_converters(converters), m_failures(converters.size()) {
        std::string_view left = whole;
        for (std::size_t i = 0; i < converters.size(); ++i) {
            std::string_view piece = left;
            if (i + 1 < converters.size()) {
                const std::size_t cut = left.find('\n', left.size() / (converters.size() - i));
                piece = cut == std::string_view::npos ? left : left.substr(0, cut + 1);
            }
            left.remove_prefix(piece.size());
            const auto convert = [this, i, piece] {
                PrepareToThrow();
                try {
                    m_converters[i]->ConvertLines(piece);
                } catch (...) {
                    m_failures[i] = std::current_exception();
                }
            };
            // Where no thread can be had (a limit on the address space, which each thread's
            // stack takes its share of), the part is converted here, as it would be on one.
            if (!m_unstarted.empty() || !Started(convert)) {
                m_unstarted.push_back(convert);
            }
        }
        for (const auto& convert : m_unstarted) {
            convert();
        }
    }

    // Waits for the threads; the first part's failure is thrown.
    void Wait() {
        m_threads.Join();
        for (const std::exception_ptr& failure : m_failures) {
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
    }

    // The parts' bytes handed to sink in their order, once Wait is done.
    void Write(ByteSink& sink) {
        for (const auto& converter : m_converters) {
            converter->Flush(sink);
        }
    }

    std::vector<char> TakeBytes() { return std::move(m_bytes); }

  private:
    bool Started(const std::function<void()>& convert) {
        try {
            m_threads.list.emplace_back(convert);
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    std::vector<std::function<void()>> m_unstarted;
    std::vector<char> m_bytes;
    const std::vector<std::unique_ptr<Lines>>& m_converters;
    std::vector<std::exception_ptr> m_failures;
    Threads m_threads;  // last: joined before the rest goes
};

}  // namespace

Task<> ConvertScriptStream(std::string_view start, ByteSource& source, ByteSink& sink,
                           const TextOptions& options, TextReport& report) {
    // The lines of a large block are converted in parts side by side, each on a thread of its
    // own with its own converter, while this thread reads the next block and writes the one
    // before: two sets of converters, one converting while the other's output is written.
    const std::size_t parts = Parts();
    Lines lines(options);
    std::array<std::vector<std::unique_ptr<Lines>>, 2> sets;
    for (auto& set : sets) {
        for (std::size_t i = 0; i < parts; ++i) {
            set.push_back(std::make_unique<Lines>(options));
        }
    }
    std::size_t nextSet = 0;
    const std::size_t blockSize = parts > 0 ? kParallelBlock : kBlockSize;
    std::size_t damaged = 0;
    auto tell = [&](Lines& converter) {
        damaged += converter.TakeDamagedLines();
        report.linesNotUtf8 = damaged;
        report.leftInRoman.Add(converter.TakeLeftInRoman());
    };

    std::vector<char> buffer(start.begin(), start.end());
    std::vector<char> spare;  // a block's bytes once its job is done, for the next buffer
    std::unique_ptr<Job> running;
    // The running job waited for and written: what is converted here comes after it.
    auto finish = [&] {
        if (running) {
            running->Wait();
            for (const auto& set : sets) {
                for (const auto& converter : set) {
                    tell(*converter);
                }
            }
            running->Write(sink);
            spare = running->TakeBytes();
            running.reset();
        }
    };
    std::size_t from = 0;  // the start of the line not yet converted
    // The bytes to hold before converting: a block more than the line not ended yet, which may
    // be longer than a block (up to a piece).
    std::size_t wanted = blockSize;
    bool first = true;
    bool ended = false;
    while (!ended) {
        // Read until the block is full or the input ends, straight into the buffer. A short read
        // that ends a line is what a slow pipe or a terminal has for now: its lines are converted
        // and handed on before more is waited for. (A pipe kept full gives reads of its whole
        // buffer, 64 KiB, which are gathered into blocks as a file's are.)
        bool last = false;
        bool waiting = false;
        while (buffer.size() - from < wanted) {
            const std::size_t had = buffer.size();
            buffer.resize(from + wanted);
            const std::size_t asked = buffer.size() - had;
            const std::size_t read = source.Read(std::span(buffer).subspan(had));
            if (read == ByteSource::kNotYet) {
                buffer.resize(had);
                co_await MoreInput{};
                continue;
            }
            buffer.resize(had + read);
            if (read == 0) {
                last = true;
                break;
            }
            waiting = read < asked && read < kBlockSize && buffer.back() == '\n';
            if (!first || buffer.size() >= 3 || waiting) {
                break;  // the first bytes are looked at, then blocks are gathered
            }
        }
        if (first && (buffer.size() >= 3 || last || waiting)) {
            // Typed text keeps its mark, as it does by line.
            if (options.from->IsUnicodeText() && buffer.size() >= 3 &&
                std::memcmp(buffer.data(), "\xEF\xBB\xBF", 3) == 0) {
                from = 3;
            }
            first = false;
        }
        if (first) {
            continue;
        }
        if (!last && !waiting && buffer.size() - from < wanted) {
            continue;
        }
        // A Ctrl-Z inside the text is a character like any other: the text driver has taken away
        // one that ends the file.
        const std::string_view rest(buffer.data() + from, buffer.size() - from);
        const std::size_t lastEnd = rest.rfind('\n');
        std::string_view whole =
            lastEnd == std::string_view::npos ? std::string_view() : rest.substr(0, lastEnd + 1);
        if (!sets[0].empty() && whole.size() >= kParallelBlock / 2) {
            if (lines.lineDamaged()) {
                // The end of a line begun in pieces is its converter's, which counts it once.
                finish();
                const std::size_t end = whole.find('\n') + 1;
                lines.ConvertLines(whole.substr(0, end));
                tell(lines);
                whole.remove_prefix(end);
            }
            lines.Flush(sink);
            if (running) {
                running->Wait();
            }
            const std::unique_ptr<Job> done = std::move(running);
            // The block's bytes go to the job; the line not ended yet to a buffer of its own.
            spare.assign(buffer.begin() + (whole.data() + whole.size() - buffer.data()),
                         buffer.end());
            running = std::make_unique<Job>(std::exchange(buffer, std::move(spare)), whole,
                                            sets[nextSet]);
            nextSet = 1 - nextSet;
            from = 0;
            if (done) {
                for (const auto& converter : sets[nextSet]) {
                    tell(*converter);
                }
                done->Write(sink);
                spare = done->TakeBytes();
            }
        } else {
            finish();
            lines.ConvertLines(whole);
            from += whole.size();
        }
        ended = last;
        if (ended && from < buffer.size()) {
            // A CR at the very end is a CR, as the line readers have it: only CR LF ends a line.
            // The last line had no line end, and gets none.
            finish();
            lines.Convert(std::string_view(buffer.data() + from, buffer.size() - from),
                          Lines::Ending::none);
            from = buffer.size();
        }
        // A long line goes in pieces, each cut before a space or tab (where nothing joins).
        while (!ended && buffer.size() - from > kLongestPiece) {
            finish();
            const char* const data = buffer.data();
            std::size_t cut = buffer.size() - 8;
            while (cut > from && data[cut] != ' ' && data[cut] != '\t') {
                --cut;
            }
            if (cut == from) {
                // No space at all: cut before a character that starts afresh.
                cut = buffer.size() - 8;
                while (cut > from + 1 && (static_cast<unsigned char>(data[cut]) & 0xC0) == 0x80) {
                    --cut;
                }
            }
            lines.Convert(std::string_view(data + from, cut - from), Lines::Ending::none);
            from = cut;
        }
        tell(lines);
        if (lines.pending() >= kBlockSize || waiting) {
            finish();
            lines.Flush(sink);
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(from));
        from = 0;
        wanted = buffer.size() + blockSize;
    }
    finish();
    tell(lines);
    lines.Flush(sink);
}

}  // namespace akkharin
