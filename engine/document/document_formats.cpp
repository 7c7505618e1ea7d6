// The formats the converter reads, one row each; a format's code is in its own folder.

#include <algorithm>
#include <array>

#include "binary_signature.h"
#include "document_error.h"
#include "document_format.h"
#include "opendocument/opendocument.h"
#include "text/ascii.h"
#include "wordprocessing/wordprocessing.h"

namespace akkharin::document {

namespace {

struct FormatRow {
    std::array<std::string_view, 2> extensions;  // lower case, with the dot; unused ones empty
    const DocumentFormat& (*format)();
};

constexpr std::array kFormats = {
    FormatRow{{".docx", ".docm"}, WordprocessingFormat},
    FormatRow{{".odt", {}}, OpenDocumentFormat},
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

void CheckFirstBytes(std::string_view input) {
    if (input.starts_with(kOleSignature)) {
        throw DocumentError(kPasswordProtected);
    }
}

}  // namespace akkharin::document
