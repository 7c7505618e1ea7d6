// The one table of document formats: which format a name gives, and the first bytes that no
// format reads.

#include "document_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_error.h"
#include "opendocument/opendocument.h"
#include "support/case_name.h"
#include "wordprocessing/wordprocessing.h"

namespace akkharin::document {
namespace {

struct NameCase {
    std::string name;
    std::string path;
    // A function rather than a pointer to the format, so the format is fetched when the test runs,
    // not when the table is built.
    const DocumentFormat* (*format)();  // null: text
};

const DocumentFormat* Word() {
    return &WordprocessingFormat();
}
const DocumentFormat* Odt() {
    return &OpenDocumentFormat();
}
const DocumentFormat* Text() {
    return nullptr;
}

class FormatOfNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FormatOfNameTest, FollowsTheExtensionInAnyCase) {
    // Compares addresses, so the format functions must return the same object on every call, and
    // null must mean plain text.
    EXPECT_EQ(FormatOfName(GetParam().path), GetParam().format());
}

// The text rows cover a full stop that belongs to the folder, as in "a.docx/notes", a bare "docx"
// without one, and the old ".doc", which is not taken for a Word format here.
INSTANTIATE_TEST_SUITE_P(Cases, FormatOfNameTest,
                         ::testing::Values(NameCase{"Docx", "thesis.docx", Word},
                                           NameCase{"DocmUpperCase", "dir/THESIS.DOCM", Word},
                                           NameCase{"Odt", "notes.Odt", Odt},
                                           NameCase{"Dotx", "letter.dotx", Word},
                                           NameCase{"DotmUpperCase", "LETTER.DOTM", Word},
                                           NameCase{"Ott", "letter.ott", Odt},
                                           NameCase{"Text", "notes.txt", Text},
                                           NameCase{"DotInTheFolderOnly", "a.docx/notes", Text},
                                           NameCase{"NoExtension", "docx", Text},
                                           NameCase{"OldDoc", "thesis.doc", Text}),
                         test::ByCaseName{});

TEST(DocumentFormats, ExtensionsInTheTablesOrder) {
    // The order is part of the check: the four Word extensions come before the two OpenDocument
    // ones.
    EXPECT_EQ(DocumentExtensions(),
              (std::vector<std::string_view>{".docx", ".docm", ".dotx", ".dotm", ".odt", ".ott"}));
}

// Word keeps a password-protected document in an OLE compound file, as the old .doc is.
TEST(DocumentFormats, OleFileIsRefusedByItsFirstBytes) {
    // The signature is followed by other text to show that only the start decides. The space after
    // \xE1 also ends the hex escape, which would otherwise swallow a following letter such as "a".
    EXPECT_THROW(CheckFirstBytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and the rest"), DocumentError);
    // "PK" opens a ZIP archive, the container of both .docx and .odt, so it must pass. Empty input
    // passes too: too few bytes are no reason to refuse.
    EXPECT_NO_THROW(CheckFirstBytes("PK\x03\x04"));
    EXPECT_NO_THROW(CheckFirstBytes(""));
}

}  // namespace
}  // namespace akkharin::document
