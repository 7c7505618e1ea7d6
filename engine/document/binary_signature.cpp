/*
 * Names a binary file by comparing its first bytes with a table of signatures, and words the
 * warning for it. A ZIP signature alone does not tell a document from any other archive, so the
 * name of the archive's first entry, and for OpenDocument its data, are looked at before the
 * general ZIP answer is given.
 */
#include "binary_signature.h"

#include <array>
#include <cstdint>

namespace akkharin::document {

namespace {

struct Signature {
    std::string_view bytes;
    BinaryFormat format;
};

constexpr std::string_view kZipSignature = "PK\x03\x04";

// clang-format off
constexpr std::array kSignatures = {
    Signature{"%PDF-",             {"a PDF file",                                     {},              "PDF"}},
    Signature{"\x89PNG\r\n\x1A\n", {"a PNG image",                                    {},              "PNG"}},
    Signature{"\xFF\xD8\xFF",      {"a JPEG image",                                   {},              "JPEG"}},
    Signature{"\x1F\x8B\x08",      {"a gzip archive",                                 {},              "gzip"}},
    Signature{kOleSignature,       {"a Word 97-2003 document (an OLE compound file)", ".doc",          "OLE"}},
    Signature{kZipSignature,       {"a ZIP archive",                                  ".docx or .odt", "ZIP"}},
    Signature{"PK\x05\x06",        {"an empty ZIP archive",                           {},              "ZIP"}},
};
// clang-format on

constexpr BinaryFormat kWordDocument = {"a Word document", ".docx", "ZIP"};
constexpr BinaryFormat kOpenDocumentText = {"an OpenDocument text", ".odt", "ZIP"};

// Reads two bytes, low one first: 0x13 0x00 gives 19. The casts keep bytes from 0x80 up from
// turning negative where char is signed. The caller makes sure that at + 1 is inside.
std::uint16_t Little16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The first entry's local header: its name at 30, after the lengths of the name (26) and of the
// extra field (28). An OpenDocument file begins with its "mimetype", stored as it stands.
std::optional<BinaryFormat> PackageOf(std::string_view start) {
    constexpr std::size_t kHeader = 30;
    // Covers the length fields at 26 to 29 and lets substr(kHeader) start within the view.
    if (start.size() < kHeader) {
        return std::nullopt;
    }
    const std::size_t nameLength = Little16(start, 26);
    const std::size_t extraLength = Little16(start, 28);
    // A name cut by the end of start comes out shorter and matches neither name below.
    const std::string_view name = start.substr(kHeader).substr(0, nameLength);
    if (name == "[Content_Types].xml") {
        return kWordDocument;
    }
    // The size is checked first because substr throws when it begins past the end. With no extra
    // field, the data of "mimetype" begins at 30 + 8 + 0 = 38.
    if (name == "mimetype" && start.size() > kHeader + nameLength + extraLength &&
        start.substr(kHeader + nameLength + extraLength)
            .starts_with("application/vnd.oasis.opendocument.text")) {
        return kOpenDocumentText;
    }
    return std::nullopt;
}

}  // namespace

std::optional<BinaryFormat> BinaryFormatOf(std::string_view start) {
    for (const Signature& signature : kSignatures) {
        if (start.starts_with(signature.bytes)) {
            if (signature.bytes == kZipSignature) {
                if (const std::optional<BinaryFormat> package = PackageOf(start)) {
                    return package;
                }
            }
            // Also reached by a ZIP whose first entry tells nothing.
            return signature.format;
        }
    }
    return std::nullopt;
}

std::string NotTextMessage(const std::string& name, const BinaryFormat& format) {
    std::string text = name + " looks like " + std::string(format.what) + ", not text";
    if (!format.extension.empty()) {
        // A space marks a choice of extensions: ".docx or .odt" gets "if it is a document", ".doc"
        // does not.
        text += std::string(format.extension.find(' ') == std::string_view::npos
                                ? ": name it "
                                : ": if it is a document, name it ") +
                std::string(format.extension) + " to convert it";
    }
    return text;
}

}  // namespace akkharin::document
