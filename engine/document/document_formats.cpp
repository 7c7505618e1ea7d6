// The formats the converter reads, one row each; a format's code is in its own folder.

#include <algorithm>
#include <array>

#include "akkharin/ascii.h"
#include "binary_signature.h"
#include "document_error.h"
#include "document_format.h"
#include "opendocument/opendocument.h"
#include "wordprocessing/wordprocessing.h"
#include "zip_package.h"

namespace akkharin::document {

namespace {

struct FormatRow {
    std::array<std::string_view, 4> extensions;  // lower case, with the dot; unused ones empty
    const DocumentFormat& (*format)();
    std::string_view kind;  // for messages: "is not a Word document"
    // The part without which neither Word nor LibreOffice opens the package: Office's content
    // types, OpenDocument's manifest. Office names parts without regard to letter case.
    std::string_view requiredPart;
    bool ignoreCase;
};

// A template (.dotx, .dotm, .ott) is the same package as its document, but for the content type
// of its main part (the mimetype of an .ott), which is copied as it is.
constexpr std::array kFormats = {
    FormatRow{{".docx", ".docm", ".dotx", ".dotm"},
              WordprocessingFormat,
              "a Word document",
              "[Content_Types].xml",
              true},
    FormatRow{{".odt", ".ott", {}, {}},
              OpenDocumentFormat,
              "an OpenDocument text",
              "META-INF/manifest.xml",
              false},
};

}  // namespace

std::string LowerExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return AsciiLowered(path.substr(dot));
}

const DocumentFormat* FormatOfName(std::string_view name) {
    const std::string extension = LowerExtension(name);
    if (extension.empty()) {
        return nullptr;
    }
    for (const FormatRow& row : kFormats) {
        if (std::find(std::begin(row.extensions), std::end(row.extensions), extension) !=
            row.extensions.end()) {
            return &row.format();
        }
    }
    return nullptr;
}

std::vector<std::string_view> DocumentExtensions() {
    std::vector<std::string_view> extensions;
    for (const FormatRow& row : kFormats) {
        for (const std::string_view extension : row.extensions) {
            if (!extension.empty()) {
                extensions.push_back(extension);
            }
        }
    }
    return extensions;
}

void CheckRequiredParts(const DocumentFormat& format, const ZipPackage& package) {
    for (const FormatRow& row : kFormats) {
        if (&row.format() == &format && !package.Find(row.requiredPart, row.ignoreCase)) {
            throw DocumentError("is not " + std::string(row.kind) + ": the ZIP archive holds no " +
                                std::string(row.requiredPart));
        }
    }
}

void CheckFirstBytes(std::string_view input) {
    if (input.starts_with(kOleSignature)) {
        throw DocumentError(kPasswordProtected);
    }
}

}  // namespace akkharin::document
