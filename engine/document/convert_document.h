#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "byte_sink.h"
#include "document_format.h"
#include "paragraph_text.h"

namespace akkharin::document {

// What a front end asks of a document conversion, the same for every document of its run.
struct DocumentOptions {
    const Scheme* from = nullptr;  // null with SourceFonts::any
    SourceFonts sources = SourceFonts::named;
    const Scheme* to = nullptr;
    ConversionOptions conversion;
    std::string unicodeFont =
        std::string(kFallbackFont);  // converted text's font, unless `to` is one
    std::string onlyFont;            // empty: every run
    // Text converted into a script: its font, or empty for the script's own (the Noto family's).
    std::string scriptFont;
};

struct DocumentReport {
    // The first character that the target cannot show, when no '?' was to be written; nothing has
    // been written then.
    std::optional<PlacedProblem> unknown;
    std::size_t replaced = 0;  // characters written as '?'
    std::vector<PlacedProblem> ambiguous;
    std::map<const Scheme*, std::size_t> convertedFrom;  // characters converted, by their scheme
};

// Converts the document whose bytes are input, of the format its name gave (FormatOfName), and
// writes the whole new document to output, which is empty. Throws DocumentError when the document
// cannot be converted (nothing is written then) and OutputError when output refuses the bytes.
DocumentReport ConvertDocument(const DocumentFormat& format, std::string_view input,
                               ByteSink& output, const DocumentOptions& options);

}  // namespace akkharin::document
