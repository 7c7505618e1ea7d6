#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "akkharin/byte_stream.h"
#include "conversion/stream_converter.h"
#include "conversion/task.h"
#include "conversion/text_converter.h"
#include "conversion/text_options.h"
#include "schemes/scheme_registry.h"
#include "unicode_text.h"

namespace akkharin {

// Reads the first bytes of source into start, until it is full or the source ends; returns how
// many it read, fewer than start holds only at the end of the source.
Task<std::size_t> ReadStart(ByteSource& source, std::span<char> start);

// The first bytes of a source, read to decide how to read it, given again before the rest. When
// the rest is known to have ended, it is not asked again: a terminal would wait for a second end.
class ReadAgain final : public ByteSource {
  public:
    ReadAgain(std::string_view start, ByteSource& rest, bool restEnded = false)
        : m_start(start), m_rest(rest), m_restEnded(restEnded) {}
    std::size_t Read(std::span<char> buffer) override;

  private:
    std::string_view m_start;
    ByteSource& m_rest;
    bool m_restEnded;
};

// Converts a whole text from source into sink as options say, in blocks: memory stays bounded
// whatever the length of the input or of its lines. LF ends a line, with the CR before it if there
// is one, and each line end is written as options.lineEnd says; no line end is added but where
// EndsEveryLine says so, as CR LF unless LF is asked for.
// Typed text into a font ends at the first 0x1A, as the Windows program reads it, and the rest is
// read only to be counted; in every other direction a 0x1A (in UTF-16 a U+001A) that is the last
// character of the input is an old end-of-file mark and is dropped, and one anywhere else is a
// character like any other. Throws UnshowableCharacter, and whatever source and sink throw; report
// is kept up to date throughout.
void ConvertTextByBlock(ByteSource& source, ByteSink& sink, const TextOptions& options,
                        TextEvents& events, TextReport& report);
// The same, from a source that may read kNotYet: the conversion stops there until it is fed.
Task<> ConvertFedTextByBlock(ByteSource& source, ByteSink& sink, const TextOptions& options,
                             TextEvents& events, TextReport& report);

// The same conversion character by character, a line at a time, for every pair of schemes: what
// the block conversions are held to, and how UTF-16 is read.
void ConvertTextByLine(ByteSource& source, ByteSink& sink, const TextOptions& options,
                       TextEvents& events, TextReport& report);

}  // namespace akkharin
