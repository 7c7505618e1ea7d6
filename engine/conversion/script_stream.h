#pragma once

#include <string_view>

#include "conversion/task.h"
#include "conversion/text_options.h"
// ByteSource and ByteSink, which the text driver above this folder hands in.
#include "akkharin/byte_stream.h"

namespace akkharin {

// Whether ConvertScriptStream converts from to to: Roman Unicode or typed Pali into a script, a
// script into Roman Unicode or into another script.
bool ScriptStreamHandles(const Scheme& from, const Scheme& to);

// Converts UTF-8 text (a UTF-8 byte order mark at the start is dropped; UTF-16 is not read here)
// a line at a time straight from its bytes: a line whose characters NFC leaves alone goes to the
// script's reader or writer as it is, and only a line that needs NFC, or holds bytes that are not
// UTF-8, goes through the Unicode library and the decoder's reading of damaged bytes. The result
// and the report are those of ConvertTextByLine. The bytes of start come first, then the source.
// A source that reads kNotYet stops the conversion until it is fed.
Task<> ConvertScriptStream(std::string_view start, ByteSource& source, ByteSink& sink,
                           const TextOptions& options, TextReport& report);

}  // namespace akkharin
