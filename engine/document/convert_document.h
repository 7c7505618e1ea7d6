#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paragraph_text.h"

namespace akkharin::document {

enum class DocumentFormat { none, wordprocessing, openDocument };

// The format a path names by its extension, in any letter case: .docx and .docm are
// WordprocessingML, .odt OpenDocument text.
DocumentFormat FormatOfPath(std::string_view path);

struct DocumentOptions {
    const Scheme* from = nullptr;  // null with SourceFonts::any
    SourceFonts sources = SourceFonts::named;
    const Scheme* to = nullptr;
    ConversionOptions conversion;
    std::string unicodeFont =
        std::string(kFallbackFont);  // converted text's font, unless `to` is one
    std::string onlyFont;
};

struct DocumentReport {
    // The first character that the target cannot show, when no '?' was to be written; nothing has
    // been written then.
    std::optional<PlacedProblem> unknown;
    std::size_t replaced = 0;  // characters written as '?'
    std::vector<PlacedProblem> ambiguous;
    std::map<const Scheme*, std::size_t> convertedFrom;  // characters converted, by their scheme
};

// Converts the document at inputPath, of the format its name gives, and writes the whole new
// document to outputFd, a new empty file. Throws DocumentError when the document cannot be
// converted (nothing is written then) and OutputError when outputFd refuses the bytes.
DocumentReport ConvertDocument(const std::string& inputPath, int outputFd,
                               const DocumentOptions& options);

}  // namespace akkharin::document
