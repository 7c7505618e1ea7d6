// The public door (include/akkharin/akkharin.h): a shell over the engine's conversions of text and
// documents, its detection and its registry, saying what the command line says of the same input.

#include <map>
#include <new>

#include "akkharin/akkharin.h"
#include "binary_signature.h"
#include "convert_document.h"
#include "detection/scheme_detection.h"
#include "document_error.h"
#include "document_format.h"
#include "document_messages.h"
#include "schemes/scheme_registry.h"
#include "text/control_names.h"
#include "text/convert_text.h"
#include "text/messages.h"

namespace akkharin {

struct Options::Checked {
    FrontEnd frontEnd = FrontEnd::commandLine;
    std::string sourceName;
    std::string targetName;
    const Scheme* source = nullptr;  // null for "auto": found from each input
    const Scheme* target = nullptr;
    LineEnd lineEnd = LineEnd::crlf;
    ConversionOptions conversion;
    std::string unicodeFont{document::kFallbackFont};
    std::string onlyFont;    // empty: every run
    std::string scriptFont;  // empty: the script's own
    bool allText = false;
};

namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

const Scheme& SchemeNamed(const std::optional<std::string>& value, const Scheme& fallback,
                          FrontEnd frontEnd) {
    if (!value) {
        return fallback;
    }
    const Scheme* const scheme = FindAnyScheme(*value);
    if (scheme == nullptr) {
        throw Error("unknown scheme " + Quoted(*value) + " (see " +
                    NameOf(Control::schemeList, frontEnd) + ")");
    }
    return *scheme;
}

std::string DocumentExtensionList() {
    std::string list;
    for (const std::string_view extension : document::DocumentExtensions()) {
        list += (list.empty() ? "" : ", ") + std::string(extension);
    }
    return list;
}

static_assert(kTextSampleSize == kDetectionSample);
static_assert(kSignatureSize == document::kSignatureSpan);

// The warning for text that begins as a binary file does.
void SayIfBinary(std::string_view input, const std::string& name, const Say& say) {
    if (std::optional<std::string> warning = NotTextWarning(input, name)) {
        say(*warning);
    }
}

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
        throw Error("cannot convert " + name + ": a document's name ends in one of " +
                    DocumentExtensionList());
    }
    return *format;
}

}  // namespace

Detection DetectDocument(std::string_view input, const DocumentType& type, const std::string& name,
                         FrontEnd frontEnd) {
    // Converted as "auto" would, into nothing: what is counted is what would be converted.
    document::DocumentOptions options;
    options.sources = document::SourceFonts::any;
    options.to = &UnicodeScheme();
    options.conversion.replaceUnknown = true;
    document::DiscardingSink nowhere;
    document::DocumentReport report;
    try {
        report = document::ConvertDocument(type, input, nowhere, options);
    } catch (const document::DocumentError& error) {
        throw Error(name + " " + error.what());
    }
    Detection detection;
    if (report.readAsTyped) {
        detection.scheme = std::string(report.readAsTyped->scheme->name);
        detection.certainty = report.readAsTyped->sure ? "sure" : "likely";
        detection.evidence =
            "no text in one of the fonts; its text: " + report.readAsTyped->evidence;
        return detection;
    }
    if (report.convertedFrom.empty()) {
        detection.evidence = "no text in one of the fonts (" +
                             WithValue(Control::source, frontEnd, "FONT") + " " +
                             NameOf(Control::allText, frontEnd) + " reads it as one)";
        return detection;
    }
    std::string names;
    std::string evidence;
    for (const auto& [count, scheme] : document::MostConvertedFirst(report.convertedFrom)) {
        names += (names.empty() ? "" : " ") + std::string(scheme->name);
        evidence += (evidence.empty() ? "" : " ") + std::string(scheme->name) + "\xC3\x97" +
                    std::to_string(count);
    }
    detection.scheme = names;
    detection.certainty = "sure";
    detection.evidence = "by the fonts its text names: " + evidence;
    return detection;
}

Detection DetectText(std::string_view sample, const std::string& name) {
    Detection detection;
    const std::string_view start = sample.substr(0, kDetectionSample);
    SayIfBinary(start, name, [&detection](const std::string& warning) {
        detection.warnings.push_back(warning);
    });
    const SchemeGuess guess = DetectScheme(start);
    if (guess.notPali) {
        detection.scheme = "not-pali";
        detection.certainty = guess.sure ? "sure" : "likely";
        detection.evidence = guess.evidence;
        return detection;
    }
    if (guess.scheme == nullptr) {
        detection.evidence = "cannot tell " + RivalNames(guess) +
                             (guess.difference.empty() ? "" : " (" + guess.difference + ")");
        return detection;
    }
    detection.scheme = std::string(guess.scheme->name);
    detection.certainty = guess.sure ? "sure" : "likely";
    detection.evidence = guess.evidence;
    if (!guess.alike.empty() && guess.alike.size() + 1 < Schemes().size()) {
        detection.evidence += "; " + NamesOf(guess.alike) + " would read it the same";
    }
    return detection;
}

std::vector<SchemeEntry> ListSchemes() {
    std::vector<SchemeEntry> list;
    for (const Scheme& scheme : Schemes()) {
        SchemeEntry& entry = list.emplace_back();
        entry.name = scheme.name;
        entry.aliases.assign(scheme.aliases.begin(), scheme.aliases.end());
        if (scheme.IsFont()) {
            entry.aliases.push_back(std::to_string(scheme.font));
        }
        entry.display = scheme.displayName;
        entry.description = scheme.description;
        entry.font = scheme.IsFont();
        entry.code = scheme.font;
    }
    for (const Scheme& scheme : ScriptSchemes()) {
        SchemeEntry& entry = list.emplace_back();
        entry.name = scheme.name;
        entry.aliases.assign(scheme.aliases.begin(), scheme.aliases.end());
        entry.display = scheme.displayName;
        entry.description = scheme.description;
        entry.script = true;
    }
    return list;
}

std::optional<SchemeEntry> FindSchemeEntry(std::string_view nameOrCode) {
    const Scheme* const scheme = FindAnyScheme(nameOrCode);
    if (scheme == nullptr) {
        return std::nullopt;
    }
    for (SchemeEntry& entry : ListSchemes()) {
        if (entry.name == scheme->name) {
            return std::move(entry);
        }
    }
    return std::nullopt;
}

Options::Options(const OptionValues& values, FrontEnd frontEnd) {
    auto checked = std::make_shared<Checked>();
    checked->frontEnd = frontEnd;
    if (values.source != "auto") {
        checked->source = &SchemeNamed(values.source, TypedScheme(), frontEnd);
    }
    checked->sourceName = checked->source == nullptr ? "auto" : std::string(checked->source->name);
    checked->target = &SchemeNamed(values.target, *SchemeOfFont(fontLeedsBit), frontEnd);
    checked->targetName = checked->target->name;
    if (values.mDot == "above") {
        checked->conversion.niggahita = NiggahitaForm::dotAbove;
    } else if (values.mDot && values.mDot != "below") {
        throw Error(NameOf(Control::mDot, frontEnd) + " takes below or above, not " +
                    Quoted(*values.mDot));
    }
    if (values.lineEnd == "lf") {
        checked->lineEnd = LineEnd::lf;
    } else if (values.lineEnd && values.lineEnd != "crlf") {
        throw Error(NameOf(Control::lineEnd, frontEnd) + " takes crlf or lf, not " +
                    Quoted(*values.lineEnd));
    }
    checked->conversion.replaceUnknown = values.replaceUnknown;
    if (values.unicodeFont) {
        if (values.unicodeFont->empty()) {
            throw Error(NameOf(Control::unicodeFont, frontEnd) + " needs a font name");
        }
        checked->unicodeFont = *values.unicodeFont;
    }
    if (values.onlyFont) {
        if (values.onlyFont->empty()) {
            throw Error(NameOf(Control::onlyFont, frontEnd) + " needs a font name");
        }
        checked->onlyFont = *values.onlyFont;
    }
    if (values.allText && (checked->source == nullptr || !checked->source->IsFont())) {
        throw Error(NameOf(Control::allText, frontEnd) + " needs " +
                    NameOf(Control::source, frontEnd) + " a font");
    }
    checked->allText = values.allText;
    if (values.sinhalaZwj == "none") {
        checked->conversion.sinhalaJoins = SinhalaJoins::none;
    } else if (values.sinhalaZwj == "all") {
        checked->conversion.sinhalaJoins = SinhalaJoins::all;
    } else if (values.sinhalaZwj && values.sinhalaZwj != "common") {
        throw Error(NameOf(Control::sinhalaZwj, frontEnd) + " takes none, common or all, not " +
                    Quoted(*values.sinhalaZwj));
    }
    if (values.scriptFont) {
        if (values.scriptFont->empty()) {
            throw Error(NameOf(Control::scriptFont, frontEnd) + " needs a font name");
        }
        checked->scriptFont = *values.scriptFont;
    }
    m_checked = std::move(checked);
}

const std::string& Options::sourceName() const {
    return m_checked->sourceName;
}

const std::string& Options::targetName() const {
    return m_checked->targetName;
}

bool Options::sourceIsFont() const {
    return m_checked->source != nullptr && m_checked->source->IsFont();
}

FrontEnd Options::frontEnd() const {
    return m_checked->frontEnd;
}

int Options::targetFontCode() const {
    return m_checked->target->font;
}

bool Options::mDotAbove() const {
    return m_checked->conversion.niggahita == NiggahitaForm::dotAbove;
}

bool Options::lineEndLf() const {
    return m_checked->lineEnd == LineEnd::lf;
}

bool Options::replaceUnknown() const {
    return m_checked->conversion.replaceUnknown;
}

std::optional<std::string> NotTextWarning(std::string_view start, const std::string& name) {
    if (const std::optional<document::BinaryFormat> format = document::BinaryFormatOf(start)) {
        return document::NotTextMessage(name, *format);
    }
    return std::nullopt;
}

std::string DocumentOptionProblem(const Options& options, const std::string& name) {
    const Options::Checked& checked = options.checked();
    for (const auto& [given, control] : {std::pair(!checked.onlyFont.empty(), Control::onlyFont),
                                         std::pair(checked.allText, Control::allText)}) {
        if (given) {
            return NameOf(control, checked.frontEnd) + " applies to documents (" +
                   DocumentExtensionList() + "), not to " + name;
        }
    }
    return {};
}

void ConvertText(ByteSource& source, ByteSink& sink, const Options& options,
                 const std::string& name, const Say& say, std::string_view sample) {
    const Options::Checked& checked = options.checked();
    SayIfBinary(sample, name, say);
    const Scheme& from = checked.source != nullptr
                             ? *checked.source
                             : DetectTextScheme(sample.substr(0, kDetectionSample), name, say);
    ConvertNamedText(source, sink, {&from, checked.target, checked.lineEnd, checked.conversion},
                     name, say);
}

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

void ConvertDocument(std::string_view input, const DocumentType& type, ByteSink& sink,
                     const Options& options, const std::string& name, const Say& say) {
    const document::DocumentOptions documentOptions = DocumentOptionsOf(options.checked());
    document::DocumentReport report;
    try {
        report = document::ConvertDocument(type, input, sink, documentOptions);
    } catch (const document::DocumentError& error) {
        throw Error(name + " " + error.what());
    }
    document::SayDocumentReport(documentOptions, name, report, say);
}

Converted ConvertTextToBytes(std::string_view input, const Options& options,
                             const std::string& name) {
    if (const std::string problem = DocumentOptionProblem(options, name); !problem.empty()) {
        throw Error(problem);
    }
    Converted converted;
    const Say say = [&converted](const std::string& warning) {
        converted.warnings.push_back(warning);
    };
    try {
        MemorySource from(input);
        MemorySink to;
        // What the command line looks at first of a file: the bytes that decide "auto", or those
        // that tell a binary file.
        ConvertText(
            from, to, options, name, say,
            input.substr(0, options.sourceName() == "auto" ? kTextSampleSize : kSignatureSize));
        converted.data = to.bytes();
    } catch (const Error& failure) {
        throw Error(failure.what(), std::move(converted.warnings));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw Error("cannot convert " + name + ": " + error.what(), std::move(converted.warnings));
    }
    return converted;
}

Converted ConvertDocumentToBytes(std::string_view input, const std::string& name,
                                 const Options& options) {
    const DocumentType& type = DocumentFormatOf(name);
    Converted converted;
    const Say say = [&converted](const std::string& warning) {
        converted.warnings.push_back(warning);
    };
    try {
        MemorySink sink;
        ConvertDocument(input, type, sink, options, name, say);
        converted.data = sink.bytes();
    } catch (const Error& failure) {
        throw Error(failure.what(), std::move(converted.warnings));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw Error("cannot convert " + name + ": " + error.what(), std::move(converted.warnings));
    }
    return converted;
}

Detection DetectSchemeOfBytes(std::string_view input, const std::string& name, FrontEnd frontEnd) {
    if (const DocumentType* const type = DocumentTypeOfName(name)) {
        return DetectDocument(input, *type, name, frontEnd);
    }
    return DetectText(input, name);
}

std::string DetectionLine(const Detection& detection, const std::string& name) {
    std::string line = name + ": ";
    if (detection.scheme && detection.certainty) {
        line += *detection.scheme + "  " + *detection.certainty + "  ";
    }
    return line + detection.evidence;
}

}  // namespace akkharin
