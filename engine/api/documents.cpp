// Documents through the door: the type a name gives, and a document converted from its bytes into
// a front end's sink, or bytes to bytes.

#include <new>

#include "document_error.h"
#include "document_messages.h"
#include "door.h"

namespace akkharin {

namespace {

document::DocumentOptions DocumentOptionsOf(const Options::Checked& checked) {
    document::DocumentOptions options;
    options.from = checked.source;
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
        list += (list.empty() ? "" : ", ") + std::string(extension);
    }
    return list;
}

}  // namespace door

const DocumentType* DocumentTypeOfName(std::string_view name) {
    return document::FormatOfName(name);
}

std::vector<std::string> DocumentExtensions() {
    const std::vector<std::string_view> extensions = document::DocumentExtensions();
    return {extensions.begin(), extensions.end()};
}

std::string LowerExtension(std::string_view path) {
    return document::LowerExtension(path);
}

namespace {

// The conversion of a document, and the count of the characters it converted.
std::size_t ConvertAndCount(std::string_view input, const DocumentType& type, ByteSink& sink,
                            const Options& options, const std::string& name, const Say& say) {
    const document::DocumentOptions documentOptions = DocumentOptionsOf(options.checked());
    document::DocumentReport report;
    try {
        report = document::ConvertDocument(type, input, sink, documentOptions);
    } catch (const document::DocumentError& error) {
        throw Error(error.kind(), name + " " + error.what(), error.place());
    }
    document::SayDocumentReport(documentOptions, name, report, say, options.checked().controls);
    std::size_t count = 0;
    for (const auto& [scheme, converted] : report.convertedFrom) {
        count += converted;
    }
    return count;
}

}  // namespace

void ConvertDocument(std::string_view input, const DocumentType& type, ByteSink& sink,
                     const Options& options, const std::string& name, const Say& say) {
    ConvertAndCount(input, type, sink, options, name, say);
}

Converted ConvertDocumentToBytes(std::string_view input, const std::string& name,
                                 const Options& options) {
    const DocumentType& type = DocumentFormatOf(name);
    return door::Collected(name, [&](Converted& converted, const Say& say) {
        MemorySink sink;
        converted.charactersConverted = ConvertAndCount(input, type, sink, options, name, say);
        converted.data = sink.bytes();
    });
}

}  // namespace akkharin
