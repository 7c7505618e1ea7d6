#include "convert_document.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "document_error.h"
#include "opendocument.h"
#include "text/ascii.h"
#include "wordprocessing.h"
#include "xml_part.h"
#include "zip_package.h"

namespace akkharin::document {

namespace {

// With the XML that a document may unpack to (ZipLimits), this keeps a conversion within about 1 GB
// of memory, as bench/document_memory.sh measures on the worst inputs it makes.
constexpr std::size_t kXmlTreeBudget = std::size_t{512} << 20;

std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return AsciiLowered(path.substr(dot));
}

// Word keeps an encrypted document, like an old binary .doc, in an OLE compound file.
bool IsOleFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char start[8] = {};
    return in.read(start, sizeof start) &&
           std::memcmp(start, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", sizeof start) == 0;
}

}  // namespace

DocumentFormat FormatOfPath(std::string_view path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".docx" || extension == ".docm") {
        return DocumentFormat::wordprocessing;
    }
    if (extension == ".odt") {
        return DocumentFormat::openDocument;
    }
    return DocumentFormat::none;
}

DocumentReport ConvertDocument(const std::string& inputPath, int outputFd,
                               const DocumentOptions& options) {
    const DocumentFormat format = FormatOfPath(inputPath);
    if (IsOleFile(inputPath)) {
        throw DocumentError(kPasswordProtected);
    }
    ZipPackage package(inputPath);
    const XmlMemoryBudget budget(kXmlTreeBudget);
    const DocumentConversion conversion(
        options.from, *options.to, options.conversion,
        options.to->IsFont() ? std::string(options.to->displayName) : options.unicodeFont,
        options.onlyFont, options.sources);
    ProblemLog problems(options.conversion.replaceUnknown);
    DocumentReport report;
    std::map<std::uint64_t, std::string> replaced;
    try {
        replaced = format == DocumentFormat::openDocument
                       ? ConvertOpenDocument(package, conversion, problems)
                       : ConvertWordprocessing(package, conversion, problems);
    } catch (const UnknownCharacter& unknown) {
        report.unknown = unknown.where;
        return report;
    }
    XmlMemoryBudget::Check("its XML");
    report.replaced = problems.replaced();
    report.convertedFrom = problems.convertedFrom();
    report.ambiguous = problems.ambiguous();
    package.WriteTo(outputFd, replaced);
    return report;
}

}  // namespace akkharin::document
