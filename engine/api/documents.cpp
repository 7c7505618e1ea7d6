// Documents through the door: the type a name gives, and a document converted from its bytes into
// a front end's sink, or bytes to bytes.

#include <new>
#include <optional>
#include <string>

#include "binary_signature.h"
#include "detection/scheme_detection.h"
#include "document_error.h"
#include "document_messages.h"
#include "door.h"

namespace akkharin {

namespace {

// The line end is not carried over, so that option has no effect on a document.
document::DocumentOptions DocumentOptionsOf(const Options::Checked& checked) {
    document::DocumentOptions options;
    options.from = checked.source;
    // The null source is tested first because allText needs a font to read the text as;
    // Options::Options refuses allText without one.
    options.sources = checked.source == nullptr ? document::SourceFonts::any
                      : checked.allText         ? document::SourceFonts::allText
                                                : document::SourceFonts::named;
    options.to = checked.target;
    options.conversion = checked.conversion;
    options.unicodeFont = checked.unicodeFont;
    options.scriptFont = checked.scriptFont;
    options.onlyFont = checked.onlyFont;
    return options;
}

const document::DocumentFormat& DocumentFormatOf(const std::string& name) {
    const document::DocumentFormat* const format = document::FormatOfName(name);
    if (format == nullptr) {
        throw Error(ErrorKind::notADocument, "cannot convert " + name +
                                                 ": a document's name ends in one of " +
                                                 door::DocumentExtensionList());
    }
    return *format;
}

}  // namespace

namespace door {

std::string DocumentExtensionList() {
    std::string list;
    for (const std::string_view extension : document::DocumentExtensions()) {
        // The comma goes before every extension but the first, so none trails at the end.
        list += (list.empty() ? "" : ", ") + std::string(extension);
    }
    return list;
}

}  // namespace door

const DocumentFormat* FormatOfName(std::string_view name) {
    return document::FormatOfName(name);
}

const DocumentFormat* FormatOfStart(std::string_view start) {
    const std::optional<document::BinaryFormat> format = document::BinaryFormatOf(start);
    if (!format || format->kind != "ZIP" || format->extension.find(' ') != std::string_view::npos) {
        return nullptr;  // not a document, or one whose first entry does not say which
    }
    return document::FormatOfName("document" + std::string(format->extension));
}

std::vector<std::string> DocumentExtensions() {
    const std::vector<std::string_view> extensions = document::DocumentExtensions();
    // The iterator pair makes a string from each view, so the caller owns the text.
    return {extensions.begin(), extensions.end()};
}

std::string LowerExtension(std::string_view path) {
    return document::LowerExtension(path);
}

namespace {

std::size_t CountOf(const document::DocumentReport& report) {
    std::size_t count = 0;
    for (const auto& [scheme, converted] : report.convertedFrom) {
        count += converted;
    }
    return count;
}

document::DocumentReport ReportOf(std::string_view input, const DocumentFormat& type,
                                  OffsetSink& sink, const document::DocumentOptions& options,
                                  const std::string& name) {
    try {
        return document::ConvertDocument(type, input, sink, options);
    } catch (const document::DocumentError& error) {
        throw Error(error.kind(), name + " " + error.what(), error.place());
    }
}

// Whether the text of a document is Pali in Unicode, as a text file of it would be read.
bool IsUnicodePali(std::string_view input, const std::string& name) {
    std::string text;
    for (const std::string& paragraph :
         DocumentParagraphs(input, name, kDetectionSample / 64, kDetectionSample / 64)) {
        if (text.size() + paragraph.size() >= kDetectionSample) {
            break;
        }
        text += paragraph + '\n';
    }
    return DetectScheme(text).scheme == &UnicodeScheme();
}

// The conversion of a document, and the count of the characters it converted. Under Detect, a
// document none of whose text is in one of the fonts or typed, but Pali in Unicode, is converted
// from Unicode into a script or the typed scheme, as a text file of it would be; into Unicode
// there is nothing to do.
std::size_t ConvertAndCount(std::string_view input, const DocumentFormat& type, OffsetSink& sink,
                            const Options& options, const std::string& name, const Say& say) {
    const document::DocumentOptions documentOptions = DocumentOptionsOf(options.checked());
    document::DocumentReport report;
    const bool toOtherLetters =
        documentOptions.sources == document::SourceFonts::any &&
        (documentOptions.to->IsScript() || documentOptions.to == &TypedScheme());
    if (!toOtherLetters) {
        report = ReportOf(input, type, sink, documentOptions, name);
    } else {
        MemorySink byFonts;
        report = ReportOf(input, type, byFonts, documentOptions, name);
        if (!report.unknown && report.convertedFrom.empty() && !report.readAsTyped &&
            IsUnicodePali(input, name)) {
            document::DocumentOptions fromUnicode = documentOptions;
            fromUnicode.from = &UnicodeScheme();
            fromUnicode.sources = document::SourceFonts::named;
            say(name + ": no text is in one of the fonts; read as unicode, which its text is in");
            report = ReportOf(input, type, sink, fromUnicode, name);
            // Told as Detect's conversions are, with what it converted from.
            document::DocumentOptions told = fromUnicode;
            told.sources = document::SourceFonts::any;
            document::SayDocumentReport(told, name, report, say, options.checked().controls);
            return CountOf(report);
        } else if (!report.unknown) {
            sink.WriteAt(0, byFonts.bytes());
            sink.Finish();
        }
    }
    document::SayDocumentReport(documentOptions, name, report, say, options.checked().controls);
    return CountOf(report);
}

}  // namespace

void ConvertDocument(std::string_view input, const DocumentFormat& type, OffsetSink& sink,
                     const Options& options, const std::string& name, const Say& say) {
    ConvertAndCount(input, type, sink, options, name, say);
}

Converted ConvertDocumentToBytes(std::string_view input, const Options& options,
                                 const std::string& name) {
    const DocumentFormat& type = DocumentFormatOf(name);
    return door::Collected(name, [&](Converted& converted, const Say& say) {
        MemorySink sink;
        converted.charactersConverted = ConvertAndCount(input, type, sink, options, name, say);
        converted.data = sink.bytes();
    });
}

}  // namespace akkharin
