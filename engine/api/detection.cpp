// Detection through the door: a text's scheme from its sample, a document's fonts, and the line
// --detect prints of either.

#include "detection/scheme_detection.h"
#include "document_error.h"
#include "document_messages.h"
#include "door.h"
#include "text/control_names.h"

namespace akkharin {

Detection DetectDocument(std::string_view input, const DocumentFormat& type,
                         const std::string& name, const Options& frontEndsOptions) {
    const FrontEnd frontEnd = frontEndsOptions.checked().frontEnd;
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
        throw Error(error.kind(), name + " " + error.what(), error.place());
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

namespace {

Detection DetectTextOf(std::string_view start, const std::string& name) {
    Detection detection;
    door::SayIfBinary(start, name, [&detection](const std::string& warning) {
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

}  // namespace

const OldDocumentKind* OldDocumentKindOfName(std::string_view name) {
    const std::string extension = LowerExtension(name);
    for (const OldDocumentKind& kind : kOldDocumentKinds) {
        if (kind.extension == extension) {
            return &kind;
        }
    }
    return nullptr;
}

Detection DetectText(ByteSource& source, const std::string& name) {
    std::string sample(kDetectionSample, '\0');
    sample.resize(RunToEnd(ReadStart(source, std::span(sample))));
    return DetectTextOf(sample, name);
}

Detection DetectSchemeOfBytes(std::string_view input, const std::string& name,
                              const Options& options) {
    if (const DocumentFormat* const type = FormatOfName(name)) {
        return DetectDocument(input, *type, name, options);
    }
    if (const OldDocumentKind* const old = OldDocumentKindOfName(name)) {
        // Only the command line converts one; every front end says so in the same words.
        const FrontEnd frontEnd = options.checked().frontEnd;
        Detection detection;
        detection.evidence = std::string(old->name) + ", which " +
                             NameOf(Control::detect, frontEnd) + " does not open; " +
                             (frontEnd == FrontEnd::commandLine ? "" : "akkharin-convert ") +
                             "--from auto converts it through LibreOffice, each of the fonts by "
                             "its own table";
        return detection;
    }
    return DetectTextOf(input.substr(0, kDetectionSample), name);
}

std::string DetectionLine(const Detection& detection, const std::string& name) {
    std::string line = name + ": ";
    if (detection.scheme && detection.certainty) {
        line += *detection.scheme + "  " + *detection.certainty + "  ";
    }
    return line + detection.evidence;
}

}  // namespace akkharin
