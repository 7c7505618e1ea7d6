#include "convert_document.h"

#include "document_error.h"
#include "scripts/script_tables.h"
#include "xml_part.h"
#include "zip_package.h"

namespace akkharin::document {

namespace {

// With the XML that a document may unpack to (ZipLimits), this keeps a conversion within about 1 GB
// of memory, as bench/document_memory.sh measures on the worst inputs it makes.
constexpr std::size_t kXmlTreeBudget = std::size_t{512} << 20;

}  // namespace

void PackageFormat::Convert(std::string_view input, ByteSink& output,
                            const DocumentConversion& conversion, ProblemLog& problems) const {
    ZipPackage package(input);
    const std::map<std::uint64_t, std::string> replaced =
        ConvertParts(package, conversion, problems);
    XmlMemoryBudget::Check("its XML");
    package.WriteTo(output, replaced);
}

DocumentReport ConvertDocument(const DocumentFormat& format, std::string_view input,
                               ByteSink& output, const DocumentOptions& options) {
    CheckFirstBytes(input);
    const XmlMemoryBudget budget(kXmlTreeBudget);
    const DocumentConversion conversion(
        options.from, *options.to, options.conversion,
        options.to->IsFont() ? std::string(options.to->displayName)
        : options.to->IsScript()
            ? (options.scriptFont.empty() ? std::string(options.to->script->font)
                                          : options.scriptFont)
            : options.unicodeFont,
        options.onlyFont, options.sources);
    ProblemLog problems(options.conversion.replaceUnknown);
    DocumentReport report;
    try {
        format.Convert(input, output, conversion, problems);
    } catch (const UnknownCharacter& unknown) {
        report.unknown = unknown.where;
        return report;
    }
    report.replaced = problems.replaced();
    report.convertedFrom = problems.convertedFrom();
    report.ambiguous = problems.ambiguous();
    return report;
}

}  // namespace akkharin::document
