// The door's part for the JavaScript package and the page: options refused in the package's
// names, a front end's own words for what to do, the detector's whole guess, binary files told by
// their first bytes, and one archive of several files.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "akkharin/akkharin.h"
#include "support/case_name.h"
#include "zip_package.h"

namespace akkharin {
namespace {

std::string RefusalOf(const OptionValues& values, const std::string& name = "a.txt") {
    try {
        ConvertTextToBytes("a", Options(values, FrontEnd::javaScript), name);
    } catch (const Error& error) {
        return error.what();
    }
    return "accepted";
}

struct RefusalCase {
    const char* name;
    void (*set)(OptionValues&);
    std::string message;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

const RefusalCase kRefusals[] = {
    {"UnknownScheme", [](OptionValues& v) { v.target = "klingon"; },
     "unknown scheme 'klingon' (see schemes())"},
    {"MDot", [](OptionValues& v) { v.mDot = "middle"; },
     "mDot takes 'below' or 'above', not 'middle'"},
    {"LineEnd", [](OptionValues& v) { v.lineEnd = "cr"; },
     "lineEnd takes 'crlf' or 'lf', not 'cr'"},
    {"SinhalaZwj", [](OptionValues& v) { v.sinhalaZwj = "some"; },
     "sinhalaZwj takes 'bjt', 'none', 'common' or 'all', not 'some'"},
    {"OnlyFontOnText", [](OptionValues& v) { v.onlyFont = "Arial"; },
     "onlyFont applies to documents (.docx, .docm, .dotx, .dotm, .odt, .ott), not to a.txt"},
    {"AllTextFromTyped", [](OptionValues& v) { v.allText = true; }, "allText needs from a font"},
};

class PackageOptionsRefuse : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PackageOptionsRefuse, InThePackagesNames) {
    OptionValues values;
    GetParam().set(values);
    EXPECT_EQ(RefusalOf(values), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageOptionsRefuse, ::testing::ValuesIn(kRefusals),
                         test::ByCaseName{});

struct WordsCase {
    const char* name;
    FrontEnd frontEnd;
    std::string replaceUnknownWords;
    std::string giveSourceWords;
    std::string cannotWrite;  // what "ś" into CSX says after "text:1:1: U+015B ..."
    std::string undecided;    // how a text of undecided scheme ends
    friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }
};

const WordsCase kWords[] = {
    {"CommandLine", FrontEnd::commandLine, "", "", "(--replace-unknown writes '?')",
     ": give --from"},
    {"Python", FrontEnd::python, "", "", "(replace_unknown=True writes '?')", ": give source="},
    {"Package", FrontEnd::javaScript, "", "", "(replaceUnknown: true writes '?')",
     ": give the from option"},
    {"PagesOwn", FrontEnd::javaScript, "the box", "choose From", "(the box writes '?')",
     ": choose From"},
};

class ControlWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ControlWords, SayWhatToDoInTheFrontEndsWords) {
    const WordsCase& c = GetParam();
    OptionValues values;
    values.replaceUnknownWords = c.replaceUnknownWords;
    values.giveSourceWords = c.giveSourceWords;
    values.source = "unicode";
    values.target = "csx";
    try {
        ConvertTextToBytes("\xC5\x9B", Options(values, c.frontEnd), "text");
        ADD_FAILURE() << "converted";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "text:1:1: U+015B cannot be written in CSX " + c.cannotWrite);
    }
    values.source = "auto";
    try {
        ConvertTextToBytes("\xF1 a\xF1", Options(values, c.frontEnd), "text");
        ADD_FAILURE() << "converted";
    } catch (const Error& error) {
        EXPECT_TRUE(std::string_view(error.what()).ends_with(c.undecided)) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlWords, ::testing::ValuesIn(kWords), test::ByCaseName{});

TEST(GuessTextScheme, GivesTheRivalsOfAnUndecidedTextAndTheOthersThatReadItAlike) {
    const TextGuess undecided = GuessTextScheme("\xF1 a\xF1");
    EXPECT_FALSE(undecided.scheme);
    EXPECT_GE(undecided.rivals.size(), 2u);
    EXPECT_NE(undecided.difference, "");
    const TextGuess font = GuessTextScheme("Eva\xB5 me sut\x8C\r\n");
    EXPECT_EQ(font.scheme, "leedsbit");
    EXPECT_FALSE(font.sure);
    EXPECT_EQ(font.alike, std::vector<std::string>{"times-norman"});
    EXPECT_EQ(font.evidence,
              "\xC4\x81\xC3\x97"
              "1 \xE1\xB9\x83\xC3\x97"
              "1, no byte outside the font");
}

TEST(GuessPastedText, ReadsAFontsCharactersAsTheFontAndLeavesProseAsItIs) {
    // CSX text as a word processor pastes it: à is 0xE0 (ā), ï 0xEF (ṅ), ü 0xFC (ṃ).
    const TextGuess csx = GuessPastedText("mahat\u00E0 bhikkhusa\u00EFghena saddhi\u00FC");
    EXPECT_EQ(csx.scheme, "csx");
    EXPECT_TRUE(csx.windows1252);
    EXPECT_FALSE(csx.sure);
    EXPECT_EQ(csx.rivals.back(), "unicode");
    const TextGuess prose = GuessPastedText("M\u00FCller caf\u00E9 pa\u00F1ca \u2013 na\u00EFve");
    EXPECT_FALSE(prose.windows1252);
    EXPECT_NE(prose.scheme, "csx");
}

TEST(BinaryKindOf, NamesEachSignatureAndNothingForText) {
    const std::pair<std::string_view, std::string_view> kinds[] = {
        {"%PDF-1.7\n", "PDF"},
        {"\x89PNG\r\n\x1A\n", "PNG"},
        {"\xFF\xD8\xFF\xE0", "JPEG"},
        {"PK\x03\x04", "ZIP"},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "OLE"},
        {"\x1F\x8B\x08", "gzip"},
        {"Eva.m me", ""},
        {"", ""},
    };
    for (const auto& [start, kind] : kinds) {
        EXPECT_EQ(BinaryKindOf(start), kind) << start;
    }
}

TEST(DocumentExtensions, AreEveryFormatsInTheTablesOrder) {
    EXPECT_EQ(DocumentExtensions(),
              (std::vector<std::string>{".docx", ".docm", ".dotx", ".dotm", ".odt", ".ott"}));
}

TEST(PackFiles, HoldsEachFileUnderItsNameInItsOrder) {
    const std::string big(100000, 'a');
    const std::vector<FileToPack> files = {
        {"verses.txt", "Eva\xB5 me"}, {"\xC4\x81nanda.docx", big}, {"empty", ""}};
    const std::string archive = PackFiles(files);
    document::ZipPackage package(archive);
    ASSERT_EQ(package.EntryCount(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(package.Name(i), files[i].name);
        EXPECT_EQ(package.Read(i), files[i].bytes);
    }
    EXPECT_LT(archive.size(), big.size() / 10);  // deflated
}

TEST(PackFiles, RefusesTwoFilesOfOneNameAndNoFiles) {
    const std::pair<std::vector<FileToPack>, std::string> refusals[] = {
        {{{"a.txt", "1"}, {"a.txt", "2"}}, "cannot make the archive: two files are named a.txt"},
        {{}, "cannot make the archive: no files were given"},
    };
    for (const auto& [files, message] : refusals) {
        try {
            PackFiles(files);
            ADD_FAILURE() << "packed";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

}  // namespace
}  // namespace akkharin
