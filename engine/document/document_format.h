#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/byte_stream.h"
#include "paragraph_text.h"

namespace akkharin::document {

class ChangedParts;
class ZipPackage;

// One kind of document that the converter reads and writes. A format is given the whole input as
// bytes and writes the whole new document to a sink, so that it may be a ZIP package or not.
class DocumentFormat {
  public:
    DocumentFormat() = default;
    DocumentFormat(const DocumentFormat&) = delete;
    DocumentFormat& operator=(const DocumentFormat&) = delete;
    virtual ~DocumentFormat() = default;

    // Converts the text of the document in input and writes the new document to output. Throws
    // DocumentError when the document cannot be converted, UnknownCharacter (nothing is written
    // then either), and OutputError when output refuses the bytes.
    virtual void Convert(std::string_view input, OffsetSink& output,
                         const DocumentConversion& conversion, ProblemLog& problems) const = 0;
};

// A format whose document is a ZIP package of XML parts: the package is opened from the input,
// the format edits some of its parts, and every other entry is copied as it was packed.
class PackageFormat : public DocumentFormat {
  public:
    void Convert(std::string_view input, OffsetSink& output, const DocumentConversion& conversion,
                 ProblemLog& problems) const final;

  private:
    // Puts the new bytes of each part that changed into changed.
    virtual void ConvertParts(ZipPackage& package, const DocumentConversion& conversion,
                              ProblemLog& problems, ChangedParts& changed) const = 0;
};

// The extension of the last name in path, with its dot, in lower case: ".docx"; empty if none.
std::string LowerExtension(std::string_view path);

// The format that a name gives a file, by its extension in any letter case (document_formats.cpp
// holds the table); null for any other name, which is text.
const DocumentFormat* FormatOfName(std::string_view name);

// Every extension of the formats, in the table's order, for messages: .docx, .docm, .dotx,
// .dotm, .odt, .ott.
std::vector<std::string_view> DocumentExtensions();

// Throws DocumentError when the package lacks a part that every package of the format holds.
void CheckRequiredParts(const DocumentFormat& format, const ZipPackage& package);

// Throws DocumentError when the input's first bytes show a file that no format reads whatever its
// name: an OLE compound file, which is how Word keeps a password-protected document, and what an
// old binary .doc is.
void CheckFirstBytes(std::string_view input);

}  // namespace akkharin::document
