#pragma once

#include "conversion/task.h"
#include "conversion/text_options.h"
// ByteSource and ByteSink, which the text driver above this folder hands in.
#include "akkharin/byte_stream.h"

namespace akkharin {

// Converts text that is read a letter at a time, in blocks, straight from its bytes: UTF-8 into a
// font, the typed scheme or Unicode, and a font into the typed scheme. Each character is looked up
// in a table filled as characters are first met, runs of ASCII between them are copied sixteen
// bytes at a time, and NFC is left to the Unicode library only for a block that holds a character
// that NFC could change or join to the one before. The result, the report and the events are those
// of converting the text line by line (ConvertTextByLine). A UTF-8 byte order mark at the start
// is dropped; UTF-16 is not read here.
// A source that reads kNotYet stops the conversion until it is fed.
Task<> ConvertLetterStream(ByteSource& source, ByteSink& sink, const TextOptions& options,
                           TextEvents& events, TextReport& report);

}  // namespace akkharin
