/*
 * Pins down the two checks made on picked paths: what counts as a text file's extension, and when
 * two names count as the same. Both tests are tables of plain strings, so no file needs to exist.
 */
#include "file_name_checks.h"

#include <gtest/gtest.h>

namespace akkharin {
namespace {

struct ExtensionCase {
    const char* path;
    const char* extension;
    bool isText;
};

// Both slashes end a folder name, in any mixture, so in "C:\dir.txt/file" the only full stop
// belongs to the folder and the extension is empty. A name that is nothing but ".txt" still has
// the extension "txt", and a closing full stop gives an empty one.
TEST(FileNameChecks, ExtensionIsTheTextAfterTheFileNamesLastFullStop) {
    const ExtensionCase cases[] = {
        {"C:\\texts\\sutta.txt", "txt", true},
        {"C:\\texts\\sutta.TXT", "TXT", true},
        {"C:\\texts\\sutta.Txt", "Txt", true},
        {"C:\\texts\\sutta.tXt", "tXt", true},
        {"/home/me/sutta.txt", "txt", true},
        {"sutta.txt", "txt", true},
        {"C:\\texts\\.txt", "txt", true},
        {"C:\\a.b\\sutta.txt", "txt", true},
        {"C:\\texts\\sutta.text", "text", false},
        {"C:\\texts\\sutta.tx", "tx", false},
        {"C:\\texts\\sutta.doc", "doc", false},
        {"C:\\texts\\sutta.xyz", "xyz", false},
        {"C:\\texts\\sutta.txt.bak", "bak", false},
        {"C:\\texts\\sutta. txt", " txt", false},
        {"C:\\texts\\sutta", "", false},
        {"C:\\texts\\txt", "", false},
        {"C:\\texts\\sutta.", "", false},
        {"C:\\dir.txt\\file", "", false},
        {"C:/dir.txt/file", "", false},
        {"C:\\dir.txt/file", "", false},
        {"C:/dir.txt\\file", "", false},
        {"C:\\texts\\sutta.txt\\", "", false},
        {"", "", false},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.path);
        // The extension comes back as spelt, so "sutta.TXT" gives "TXT"; ignoring case is left to
        // HasTextFileExtension.
        EXPECT_EQ(FileExtension(c.path), c.extension);
        EXPECT_EQ(HasTextFileExtension(c.path), c.isText);
    }
}

struct NamesCase {
    const char* input;
    const char* output;
    bool same;
};

// The comparison is on the characters alone: a change of case, slash direction, a ".." step or a
// trailing space makes the names different, even where the system would open the same file.
TEST(FileNameChecks, NamesAreTheSameOnlyWhenSpeltAlike) {
    const NamesCase cases[] = {
        {"C:\\texts\\sutta.txt", "C:\\texts\\sutta.txt", true},
        {"C:\\texts\\sutta.txt", "C:\\texts\\Sutta.txt", false},
        {"C:\\texts\\sutta.txt", "C:\\texts\\sutta.TXT", false},
        {"C:\\texts\\sutta.txt", "c:\\texts\\sutta.txt", false},
        {"C:\\texts\\sutta.txt", "C:/texts/sutta.txt", false},
        {"C:\\texts\\sutta.txt", "C:\\texts\\..\\texts\\sutta.txt", false},
        {"C:\\texts\\sutta.txt", "C:\\texts\\sutta.txt ", false},
        {"C:\\texts\\sutta.txt", "C:\\texts\\sutta2.txt", false},
    };
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " / " + c.output);
        EXPECT_EQ(AreSameFileName(c.input, c.output), c.same);
    }
}

}  // namespace
}  // namespace akkharin
