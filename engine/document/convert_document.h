#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/byte_stream.h"
#include "detection/scheme_detection.h"
#include "document_format.h"
#include "paragraph_text.h"

namespace akkharin::document {

// An output that is not wanted, only what the conversion finds on its way.
class DiscardingSink final : public OffsetSink {
  public:
    void WriteAt(std::uint64_t, std::string_view) override {}
};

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
    // The first characters of a font's text that are no bytes of the font, kept as they are,
    // each PlacedProblem's source the font; and how many there are in all.
    std::vector<PlacedProblem> unheld;
    std::size_t unheldCount = 0;
    // What is left as it was, not converted, though it may hold text in the font, and where.
    std::vector<std::string> left;
    std::size_t moreLeft = 0;                            // past those named
    std::map<const Scheme*, std::size_t> convertedFrom;  // characters converted, by their scheme
    // With SourceFonts::any, a document with no text in any of the fonts whose text reads as typed
    // Pali is read as the typed scheme: this says why, as DetectTypedText did.
    std::optional<SchemeGuess> readAsTyped;
    LeftInRoman leftInRoman;  // into a script: the words that are not Pali
};

// Converts the document whose bytes are input, of the format its name gave (FormatOfName), and
// writes the whole new document to output, which is empty. With SourceFonts::any, a document with
// no text in any of the fonts whose text is typed Pali is converted from the typed scheme. Throws
// DocumentError when the document cannot be converted (nothing is written then) and OutputError
// when output refuses the bytes.
DocumentReport ConvertDocument(const DocumentFormat& format, std::string_view input,
                               OffsetSink& output, const DocumentOptions& options);

}  // namespace akkharin::document
