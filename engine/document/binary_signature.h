#pragma once

// The first bytes of the binary files that people hand over as text by mistake. A front end that
// reads any bytes as text warns with these; the document formats check their own inputs by them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace akkharin::document {

// An OLE compound file: a Word 97-2003 document, or how Word keeps a password-protected one.
inline constexpr std::string_view kOleSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// How many first bytes BinaryFormatOf looks at, at most.
inline constexpr std::size_t kSignatureSpan = 512;

struct BinaryFormat {
    std::string_view what;       // "a PDF file"
    std::string_view extension;  // the name that converts it: ".docx", ".docx or .odt"; or empty
    std::string_view kind;       // its signature's short name: "PDF", "ZIP", "OLE"
};

// What the first bytes of an input show it to be when they are a PDF, PNG, JPEG, ZIP, OLE or gzip
// signature; nothing for anything else. Of a ZIP archive, its first entry tells an OpenDocument
// text (its "mimetype") or a Word document (its "[Content_Types].xml") when start holds it.
std::optional<BinaryFormat> BinaryFormatOf(std::string_view start);

// "x.txt looks like a PDF file, not text", and for a document "…: name it .docx to convert it".
std::string NotTextMessage(const std::string& name, const BinaryFormat& format);

}  // namespace akkharin::document
