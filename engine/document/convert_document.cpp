#include "convert_document.h"

#include <utility>

#include "document_error.h"
#include "scripts/script_tables.h"
#include "shown_text.h"
#include "xml_part.h"
#include "zip_package.h"

namespace akkharin::document {

namespace {

// With the XML that a document may unpack to (ZipLimits), this keeps a conversion within about 1 GB
// of memory, as bench/document_memory.sh measures on the worst inputs it makes.
constexpr std::size_t kXmlTreeBudget = std::size_t{512} << 20;

// An XML part that the format does not read is copied as it is, but checked all the same: a part
// that is not well formed stops Word and LibreOffice opening the package, and a conversion that
// succeeds is to give a document that opens wherever its input did. An empty part is no XML that
// they read: OpenOffice.org and LibreOffice long wrote Configurations2/accelerator/current.xml so.
void CheckUnreadXml(ZipPackage& package) {
    for (std::uint64_t i = 0; i < package.EntryCount(); ++i) {
        const std::string name = package.Name(i);
        const std::string extension = LowerExtension(name);
        // An encrypted entry is refused by name when it is copied.
        if (package.WasRead(i) || package.IsEncrypted(i) ||
            (extension != ".xml" && extension != ".rels")) {
            continue;
        }
        if (const std::string bytes = package.Read(i); !bytes.empty()) {
            CheckCopiedXml(name, bytes);
        }
    }
}

}  // namespace

void PackageFormat::Convert(std::string_view input, OffsetSink& output,
                            const DocumentConversion& conversion, ProblemLog& problems) const {
    ZipPackage package(input);
    CheckRequiredParts(*this, package);
    ChangedParts changed;
    ConvertParts(package, conversion, problems, changed);
    CheckUnreadXml(package);
    XmlMemoryBudget::Check("its XML");
    package.WriteTo(output, changed.bytes());
}

namespace {

// One conversion of the document, by the options as they stand; problems may keep its text.
DocumentReport ConvertOnce(const DocumentFormat& format, std::string_view input, OffsetSink& output,
                           const DocumentOptions& options, ProblemLog& problems) {
    DocumentReport report;
    DocumentConversion conversion(
        options.from, *options.to, options.conversion,
        options.to->IsFont() ? std::string(options.to->displayName)
        : options.to->IsScript()
            ? (options.scriptFont.empty() ? std::string(options.to->script->font)
                                          : options.scriptFont)
            : options.unicodeFont,
        options.onlyFont, options.sources);
    conversion.TellLeftInRoman(&report.leftInRoman);
    try {
        format.Convert(input, output, conversion, problems);
    } catch (const UnknownCharacter& unknown) {
        report.unknown = unknown.where;
        return report;
    }
    report.replaced = problems.replaced();
    report.convertedFrom = problems.convertedFrom();
    report.ambiguous = problems.ambiguous();
    report.unheld = problems.unheld();
    report.unheldCount = problems.unheldCount();
    report.left = problems.left();
    report.moreLeft = problems.moreLeft();
    return report;
}

DocumentReport ConvertOnce(const DocumentFormat& format, std::string_view input, OffsetSink& output,
                           const DocumentOptions& options) {
    ProblemLog problems(options.conversion.replaceUnknown);
    return ConvertOnce(format, input, output, options, problems);
}

// Whether the text of a document that names none of the fonts is typed Pali: the text that the
// typed scheme would convert, read as DetectTypedText reads it.
std::optional<SchemeGuess> TypedReading(const DocumentFormat& format, std::string_view input,
                                        const DocumentOptions& typed) {
    DocumentOptions trial = typed;
    trial.conversion.replaceUnknown = true;
    ProblemLog problems(true);
    problems.KeepText(kDetectionSample);
    DiscardingSink nowhere;
    ConvertOnce(format, input, nowhere, trial, problems);
    SchemeGuess guess = DetectTypedText(problems.text());
    if (guess.scheme == nullptr) {
        return std::nullopt;
    }
    return guess;
}

}  // namespace

namespace {

DocumentReport ConvertWithin(const DocumentFormat& format, std::string_view input,
                             OffsetSink& output, const DocumentOptions& options) {
    CheckFirstBytes(input);
    const XmlMemoryBudget budget(kXmlTreeBudget);
    if (options.sources != SourceFonts::any) {
        return ConvertOnce(format, input, output, options);
    }
    // By the fonts first; kept in memory until it is known that some text was in one of them.
    MemorySink byFonts;
    DocumentReport report = ConvertOnce(format, input, byFonts, options);
    if (report.unknown) {
        return report;  // nothing is written
    }
    if (report.convertedFrom.empty()) {
        DocumentOptions typed = options;
        typed.from = &TypedScheme();
        typed.sources = SourceFonts::named;
        if (std::optional<SchemeGuess> guess = TypedReading(format, input, typed)) {
            report = ConvertOnce(format, input, output, typed);
            report.readAsTyped = std::move(guess);
            return report;
        }
    }
    output.WriteAt(0, byFonts.bytes());
    output.Finish();
    return report;
}

}  // namespace

DocumentReport ConvertDocument(const DocumentFormat& format, std::string_view input,
                               OffsetSink& output, const DocumentOptions& options) {
    try {
        return ConvertWithin(format, input, output, options);
    } catch (const DocumentError& error) {
        throw DocumentError(error.kind(), ShownMessage(error.what()), error.place());
    }
}

}  // namespace akkharin::document
