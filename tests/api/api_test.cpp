#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/akkharin.h"
#include "options.h"
#include "schemes/scheme_registry.h"
#include "support/case_name.h"

namespace akkharin {
namespace {

// A refusal of the options, as the command line's arguments and as the values of the door.
struct RefusalCase {
    const char* name;
    std::vector<std::string_view> args;
    OptionValues values;
    std::string python;  // the message with Python's names
    std::string option;  // as the error names it
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

OptionValues With(void (*set)(OptionValues&)) {
    OptionValues values;
    set(values);
    return values;
}

const RefusalCase kRefusals[] = {
    {"UnknownSource",
     {"--from", "sanskrit", "a", "b"},
     With([](OptionValues& v) { v.source = "sanskrit"; }),
     "unknown scheme 'sanskrit' (see akkharin.schemes())",
     "source"},
    {"UnknownTarget",
     {"--to", "x", "a", "b"},
     With([](OptionValues& v) { v.target = "x"; }),
     "unknown scheme 'x' (see akkharin.schemes())",
     "target"},
    {"MDot",
     {"--m-dot", "middle", "a", "b"},
     With([](OptionValues& v) { v.mDot = "middle"; }),
     "m_dot= takes below or above, not 'middle'",
     "mDot"},
    {"LineEnd",
     {"--line-end", "cr", "a", "b"},
     With([](OptionValues& v) { v.lineEnd = "cr"; }),
     "line_end= takes crlf or lf, not 'cr'",
     "lineEnd"},
    {"EmptyUnicodeFont",
     {"--unicode-font=", "a", "b"},
     With([](OptionValues& v) { v.unicodeFont = ""; }),
     "unicode_font= needs a font name",
     "unicodeFont"},
    {"EmptyOnlyFont",
     {"--only-font=", "a", "b"},
     With([](OptionValues& v) { v.onlyFont = ""; }),
     "only_font= needs a font name",
     "onlyFont"},
    {"AllTextFromTyped",
     {"--all-text", "a", "b"},
     With([](OptionValues& v) { v.allText = true; }),
     "all_text=True needs source= a font",
     "allText"},
    {"EmptyLineEnd",
     {"--line-end=", "a", "b"},
     With([](OptionValues& v) { v.lineEnd = ""; }),
     "line_end= takes crlf or lf, not ''",
     "lineEnd"},
    {"AllTextFromAuto",
     {"--from", "auto", "--all-text", "a", "b"},
     With([](OptionValues& v) {
         v.source = "auto";
         v.allText = true;
     }),
     "all_text=True needs source= a font",
     "allText"},
    {"MDotIntoAScript",
     {"--to", "sinhala", "--m-dot", "above", "a", "b"},
     With([](OptionValues& v) {
         v.target = "sinhala";
         v.mDot = "above";
     }),
     "m_dot= has no use with target=sinhala, a script: it applies only into a Roman scheme or a "
     "font",
     "mDot"},
    {"SinhalaZwjIntoAnotherScript",
     {"--to", "thai", "--sinhala-zwj", "all", "a", "b"},
     With([](OptionValues& v) {
         v.target = "thai";
         v.sinhalaZwj = "all";
     }),
     "sinhala_zwj= has no use with target=thai: it applies only into sinhala",
     "sinhalaZwj"},
    {"SinhalaZwjIntoRoman",
     {"--from", "sinhala", "--to", "unicode", "--sinhala-zwj=none", "a", "b"},
     With([](OptionValues& v) {
         v.source = "sinhala";
         v.target = "unicode";
         v.sinhalaZwj = "none";
     }),
     "sinhala_zwj= has no use with target=unicode: it applies only into sinhala",
     "sinhalaZwj"},
};

class OptionsRefuse : public ::testing::TestWithParam<RefusalCase> {};

// The command line's words are its parser's, and Python's the same with its own names.
TEST_P(OptionsRefuse, AsTheCommandLineSaysWithEachFrontEndsNames) {
    const RefusalCase& c = GetParam();
    const std::string commandLine = cli::ParseCommandLine(c.args).error;
    ASSERT_NE(commandLine, "");
    try {
        const Options options(c.values, FrontEnd::commandLine);
        FAIL() << "accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), commandLine);
    }
    try {
        const Options options(c.values, FrontEnd::python);
        FAIL() << "accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), c.python);
        EXPECT_EQ(error.kind(), ErrorKind::badOption);
        EXPECT_EQ(error.place().option, c.option);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsRefuse, ::testing::ValuesIn(kRefusals), test::ByCaseName{});

TEST(Options, TakeTheCommandLinesDefaultsAndAnyNameOfAScheme) {
    const Options defaults({}, FrontEnd::python);
    EXPECT_EQ(defaults.sourceName(), "ascii");
    EXPECT_EQ(defaults.targetName(), "unicode");
    EXPECT_FALSE(defaults.sourceIsFont());
    OptionValues values;
    values.source = "2";
    values.target = "Skt-Times";
    const Options named(values, FrontEnd::python);
    EXPECT_EQ(named.sourceName(), "leedsbit");
    EXPECT_TRUE(named.sourceIsFont());
    EXPECT_EQ(named.targetName(), "skt-times");
    values.source = "auto";
    EXPECT_EQ(Options(values, FrontEnd::python).sourceName(), "auto");
}

Options OptionsOf(std::string source, std::string target, void (*set)(OptionValues&) = nullptr) {
    OptionValues values;
    values.source = std::move(source);
    values.target = std::move(target);
    if (set != nullptr) {
        set(values);
    }
    return Options(values, FrontEnd::python);
}

struct TextCase {
    const char* name;
    const char* source;
    const char* target;
    void (*set)(OptionValues&);
    std::string_view input;
    std::string_view output;
    std::vector<std::string> warnings;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

const TextCase kTexts[] = {
    {"TypedToFont",
     "ascii",
     "leedsbit",
     nullptr,
     "Eva.m me suta.m\n",
     "Eva\xB5 me suta\xB5\r\n",
     {}},
    {"TypedToUnicodeAboveLf",
     "ascii",
     "unicode",
     [](OptionValues& v) {
         v.mDot = "above";
         v.lineEnd = "lf";
     },
     "Eva.m\n",
     "Eva\xE1\xB9\x81\n",
     {}},
    {"FontToFont", "leedsbit", "csx", nullptr, "\x8C\xCA\xB5\r\n", "\xE0\xF1\xFC\r\n", {}},
    {"UnicodeToTyped",
     "unicode",
     "ascii",
     nullptr,
     "\xC4\x80nanda sa\xE1\xB9\x81gha\n",
     "Aananda sa.mgha\n",
     {}},
    {"LineEndsAsRead",
     "ascii",
     "unicode",
     nullptr,
     "aa\r\nii\nuu",
     "\xC4\x81\r\n\xC4\xAB\n\xC5\xAB",
     {}},
    {"LineEndsToCrLf",
     "unicode",
     "unicode",
     [](OptionValues& v) { v.lineEnd = "crlf"; },
     "a\nb\r\nc",
     "a\r\nb\r\nc",
     {}},
    {"TypedToFontEndsEveryLine", "ascii", "leedsbit", nullptr, "aa\nii", "\x8C\r\n\xB4\r\n", {}},
    {"NotUtf8IsCounted",
     "ascii",
     "unicode",
     [](OptionValues& v) { v.lineEnd = "lf"; },
     "caf\xE9 aa\n",
     "caf\xC3\xA9 \xC4\x81\n",
     {"notes.txt: 1 line holds bytes that are not UTF-8; they were read as Windows-1252"}},
    {"ReplaceUnknown",
     "unicode",
     "leedsbit",
     [](OptionValues& v) { v.replaceUnknown = true; },
     "\xC5\x9B"
     "a\n",
     "?a\n",
     {"notes.txt: replaced 1 character that LeedsBit PaliTranslit cannot show with '?'"}},
    {"BinaryStartIsTold",
     "ascii",
     "leedsbit",
     nullptr,
     "%PDF-1.4 Eva.m\n",
     "%PDF-1.4 Eva\xB5\r\n",
     {"notes.txt looks like a PDF file, not text"}},
    {"ZawgyiGivenAsMyanmarIsTold",
     "myanmar",
     "unicode",
     [](OptionValues& v) { v.lineEnd = "lf"; },
     "\xE1\x80\xA7\xE1\x80\x9D\xE1\x80\xB6\x20\xE1\x80\xB1\xE1\x80\x99\x20\xE1\x80\x9E\xE1\x80\xAF"
     "\xE1\x80\x90\xE1\x80\xB6\x0A",
     "eva\xE1\xB9\x83 \xE1\x80\xB1ma suta\xE1\xB9\x83\n",
     {"notes.txt looks like Myanmar in the Zawgyi encoding (\xE1\x80\xB1 stored before its "
      "consonant): read as Unicode Myanmar, its e and stacked letters come out wrong; convert it "
      "to Unicode first"}},
    {"AutoFindsTheFont",
     "auto",
     "unicode",
     nullptr,
     "Eva\xB5 me sut\x8C\r\n",
     "Eva\xE1\xB9\x83 me sut\xC4\x81\r\n",
     {"notes.txt: read as leedsbit; times-norman would read it the same"}},
};

// Zawgyi is no encoding the detection takes for Myanmar: the file is refused, with what to do.
TEST(TextDetection, RefusesZawgyi) {
    try {
        ConvertTextToBytes(
            "\xE1\x80\xA7\xE1\x80\x9D\xE1\x80\xB6\x20\xE1\x80\xB1\xE1\x80\x99\x20\xE1\x80\x9E\xE1"
            "\x80\xAF\xE1\x80\x90\xE1\x80\xB6\x0A",
            OptionsOf("auto", "unicode"), "notes.txt");
        ADD_FAILURE() << "converted";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "notes.txt looks like Myanmar in the Zawgyi encoding (\xE1\x80\xB1 stored "
                  "before its consonant), which is not read here: convert it to Unicode Myanmar "
                  "first (a Zawgyi converter does), then give source= myanmar");
    }
    // Unicode Myanmar is read as it was.
    EXPECT_EQ(ConvertTextToBytes("\xE1\x80\xA7\xE1\x80\x9D\xE1\x80\xB6\x20\xE1\x80\x99\xE1\x80\xB1"
                                 "\x20\xE1\x80\x9E\xE1\x80\xAF\xE1\x80\x90\xE1\x80\xB6",
                                 OptionsOf("auto", "unicode"), "notes.txt")
                  .data,
              "eva\xE1\xB9\x83 me suta\xE1\xB9\x83");
}

class TextConversion : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextConversion, GivesTheCommandLinesBytesAndWarnings) {
    const TextCase& c = GetParam();
    const Converted converted =
        ConvertTextToBytes(c.input, OptionsOf(c.source, c.target, c.set), "notes.txt");
    EXPECT_EQ(converted.data, c.output);
    EXPECT_EQ(converted.warnings, c.warnings);
}

// A front end's own source and sink, a byte at a time, as a slow pipe hands them over.
TEST_P(TextConversion, StreamsTheSameBytesAndWarningsFromASourceIntoASink) {
    const TextCase& c = GetParam();
    MemorySource source(c.input, 1);
    MemorySink sink;
    std::vector<std::string> warnings;
    ConvertText(source, sink, OptionsOf(c.source, c.target, c.set), "notes.txt",
                [&warnings](const std::string& warning) { warnings.push_back(warning); });
    EXPECT_EQ(sink.bytes(), c.output);
    EXPECT_EQ(warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextConversion, ::testing::ValuesIn(kTexts), test::ByCaseName{});

// The sink's own failure reaches the front end as it was thrown, for it to say in its own words.
TEST(TextConversion, ASinksRefusalComesBackAsItWasThrown) {
    struct FullSink final : ByteSink {
        void Write(std::string_view) override { throw OutputError("No space left on device", 28); }
    };
    MemorySource source("Eva.m me suta.m\n");
    FullSink sink;
    try {
        ConvertText(source, sink, OptionsOf("ascii", "leedsbit"), "notes.txt",
                    [](const std::string&) {});
        FAIL() << "converted";
    } catch (const OutputError& error) {
        EXPECT_EQ(error.systemError(), 28);
    }
}

// A pipe or a terminal: what has come is converted and written before more is asked for, not
// held back to see whether the text is a binary file.
TEST(TextConversion, ALiveSourceIsConvertedAsItsBytesCome) {
    struct Typed final : ByteSource {
        explicit Typed(const MemorySink& output) : sink(output) {}
        std::size_t Read(std::span<char> buffer) override {
            if (reads++ == 0) {
                const std::string_view line = "Eva.m me\n";
                std::copy(line.begin(), line.end(), buffer.begin());
                return line.size();
            }
            writtenBeforeTheSecondRead = !sink.bytes().empty();
            return 0;
        }
        bool Live() const override { return true; }
        const MemorySink& sink;
        int reads = 0;
        bool writtenBeforeTheSecondRead = false;
    };
    MemorySink sink;
    Typed source(sink);
    ConvertText(source, sink, OptionsOf("ascii", "leedsbit"), "standard input",
                [](const std::string&) {});
    EXPECT_TRUE(source.writtenBeforeTheSecondRead);
    EXPECT_EQ(sink.bytes(), "Eva\xB5 me\r\n");
}

TEST(TextConversion, StopsWithTheEnginesMessageAndTheWarningsBeforeIt) {
    try {
        ConvertTextToBytes("x\xA3\n\xC5\x9B\n", OptionsOf("unicode", "leedsbit"), "notes.txt");
        FAIL() << "converted";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "notes.txt:2:1: U+015B cannot be written in LeedsBit PaliTranslit "
                     "(replace_unknown=True writes '?')");
        EXPECT_EQ(error.warnings(),
                  std::vector<std::string>{"notes.txt: 1 line holds bytes that are not UTF-8; "
                                           "they were read as Windows-1252"});
    }
}

TEST(TextConversion, RefusesTheDocumentsOptions) {
    const struct {
        const char* control;
        void (*set)(OptionValues&);
    } cases[] = {
        {"--only-font", [](OptionValues& v) { v.onlyFont = "Arial"; }},
        {"--unicode-font", [](OptionValues& v) { v.unicodeFont = "Arial"; }},
        {"--script-font",
         [](OptionValues& v) {
             v.target = "sinhala";
             v.scriptFont = "Iskoola Pota";
         }},
    };
    for (const auto& c : cases) {
        try {
            ConvertTextToBytes("aa", Options(With(c.set), FrontEnd::commandLine), "notes.txt");
            ADD_FAILURE() << c.control << ": converted";
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), std::string(c.control) +
                                        " applies to documents (.docx, .docm, .dotx, .dotm, "
                                        ".odt, .ott), not to notes.txt");
        }
    }
}

// What a target does not use, given the value it has by default, changes nothing and is taken:
// some front ends always pass one.
TEST(Options, TakeTheDefaultOfAChoiceTheTargetHasNoUseFor) {
    OptionValues values;
    values.target = "thai";
    values.mDot = "below";
    values.sinhalaZwj = "bjt";
    EXPECT_EQ(
        ConvertTextToBytes("buddha", Options(values, FrontEnd::javaScript), "t").data,
        ConvertTextToBytes(
            "buddha",
            Options(With([](OptionValues& v) { v.target = "thai"; }), FrontEnd::javaScript), "t")
            .data);
}

TEST(DocumentConversion, RefusesANameOfNoDocumentAndBytesOfNoPackage) {
    const Options options = OptionsOf("leedsbit", "unicode");
    try {
        ConvertDocumentToBytes("PK", options, "thesis.txt");
        FAIL() << "converted";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "cannot convert thesis.txt: a document's name ends in one of .docx, .docm, "
                     ".dotx, .dotm, .odt, .ott");
    }
    try {
        ConvertDocumentToBytes("not a package", options, "thesis.docx");
        FAIL() << "converted";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("thesis.docx is not a ZIP archive", 0), 0u)
            << error.what();
    }
}

// A Word document whose main part is not well formed on its third line.
std::string DocumentWithBrokenXml() {
    return PackFiles({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
         "PartName=\"/word/document.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"r\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         "<?xml version=\"1.0\"?>\n<w:document "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n"
         "<w:body><w:p></w:body></w:document>"},
    });
}

// A failure as a program sees it: what went wrong and where, beside the words.
struct FailureCase {
    const char* name;
    void (*fail)();
    ErrorKind kind;
    ErrorPlace place;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

const FailureCase kFailures[] = {
    {"UnicodeCharacterTheTargetLacks",
     [] { ConvertTextToBytes("Eva\n ab\xC5\x9F\n", OptionsOf("unicode", "csx"), "x.txt"); },
     ErrorKind::unknownCharacter, ErrorPlace::InText(2, 4, U'\u015F')},
    {"FontsByteNamedByItsCharacter",
     [] { ConvertTextToBytes("a\x84\n", OptionsOf("csx", "leedsbit"), "x.txt"); },
     ErrorKind::unknownCharacter, ErrorPlace::InText(1, 2, U'\u201E')},
    {"DamagedByteByItsReading",
     [] { ConvertTextToBytes("a\xD0\n", OptionsOf("unicode", "skt-times"), "x.txt"); },
     ErrorKind::unknownCharacter, ErrorPlace::InText(1, 2, U'\u00D0')},
    {"UndecidedScheme",
     [] {
         ConvertTextToBytes(
             "\xF1\xF1 a\xF1"
             "a \xF1\n",
             OptionsOf("auto", "unicode"), "x.txt");
     },
     ErrorKind::undecidedScheme,
     {}},
    {"NotPali",
     [] { ConvertTextToBytes("%PDF-1.4 Eva.m\n", OptionsOf("auto", "unicode"), "x.txt"); },
     ErrorKind::notPali,
     {}},
    {"DocumentsOptionForText",
     [] {
         ConvertTextToBytes(
             "a", OptionsOf("ascii", "csx", [](OptionValues& v) { v.onlyFont = "A"; }), "x.txt");
     },
     ErrorKind::badOption, ErrorPlace::OfOption("onlyFont")},
    {"NameOfNoDocument",
     [] { ConvertDocumentToBytes("PK", OptionsOf("leedsbit", "unicode"), "x.txt"); },
     ErrorKind::notADocument,
     {}},
    {"BytesOfNoPackage",
     [] { ConvertDocumentToBytes("not a package", OptionsOf("leedsbit", "unicode"), "x.docx"); },
     ErrorKind::notADocument,
     {}},
    {"PartNotWellFormed",
     [] {
         ConvertDocumentToBytes(DocumentWithBrokenXml(), OptionsOf("leedsbit", "unicode"),
                                "x.docx");
     },
     ErrorKind::damagedDocument, ErrorPlace::InPart("word/document.xml", 3)},
    {"DetectingAPartNotWellFormed",
     [] { DetectSchemeOfBytes(DocumentWithBrokenXml(), "x.docx", OptionsOf("ascii", "unicode")); },
     ErrorKind::damagedDocument, ErrorPlace::InPart("word/document.xml", 3)},
    {"TwoFilesOfOneName",
     [] {
         PackFiles({{"a.txt", "1"}, {"a.txt", "2"}});
     },
     ErrorKind::cannotPack,
     {}},
};

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, TellsItsKindAndPlace) {
    const FailureCase& c = GetParam();
    try {
        c.fail();
        FAIL() << "done";
    } catch (const Error& error) {
        EXPECT_EQ(ErrorKindName(error.kind()), ErrorKindName(c.kind)) << error.what();
        const ErrorPlace& place = error.place();
        EXPECT_EQ(place.line, c.place.line);
        EXPECT_EQ(place.column, c.place.column);
        EXPECT_EQ(place.part, c.place.part);
        EXPECT_EQ(place.paragraph, c.place.paragraph);
        EXPECT_EQ(place.character, c.place.character);
        EXPECT_EQ(place.option, c.place.option);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Failure, ::testing::ValuesIn(kFailures), test::ByCaseName{});

struct DetectionCase {
    const char* name;
    std::string_view input;
    std::string line;  // as akkharin-convert --detect prints it
    std::vector<std::string> warnings;
    friend void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }
};

const DetectionCase kDetections[] = {
    {"Unicode",
     "Eva\xE1\xB9\x83 me suta\xE1\xB9\x83 bhagav\xC4\x81",
     "x.txt: unicode  sure  \xE1\xB9\x83\xC3\x97"
     "2 \xC4\x81\xC3\x97"
     "1, valid UTF-8",
     {}},
    {"FontWithAlike",
     "Eva\xB5 me sut\x8C\r\n",
     "x.txt: leedsbit  likely  \xC4\x81\xC3\x97"
     "1 \xE1\xB9\x83\xC3\x97"
     "1, no byte outside the "
     "font; times-norman would read it the same",
     {}},
    {"NotPaliAfterABinaryStart",
     "%PDF-1.4 Eva.m\n",
     "x.txt: not-pali  likely  .m\xC3\x97"
     "1, 1 of 2 words not shaped like Pali",
     {"x.txt looks like a PDF file, not text"}},
};

class Detect : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(Detect, SaysWhatTheCommandLineSays) {
    const DetectionCase& c = GetParam();
    const Detection detection =
        DetectSchemeOfBytes(c.input, "x.txt", Options({}, FrontEnd::python));
    EXPECT_EQ(DetectionLine(detection, "x.txt"), c.line);
    EXPECT_EQ(detection.warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Cases, Detect, ::testing::ValuesIn(kDetections), test::ByCaseName{});

TEST(Detect, ADocumentThatCannotBeReadIsAnError) {
    EXPECT_THROW(DetectSchemeOfBytes("not a package", "thesis.odt", Options({}, FrontEnd::python)),
                 Error);
}

TEST(Schemes, ListEveryRowOfTheRegistryWithEachNameThatFindsIt) {
    const std::vector<SchemeEntry> list = ListSchemes();
    // The Roman schemes, then the scripts.
    std::vector<const Scheme*> registry;
    for (const Scheme& scheme : Schemes()) {
        registry.push_back(&scheme);
    }
    for (const Scheme& scheme : ScriptSchemes()) {
        registry.push_back(&scheme);
    }
    ASSERT_EQ(list.size(), registry.size());
    std::set<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SchemeEntry& entry = list[i];
        const Scheme& scheme = *registry[i];
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.name, scheme.name);
        EXPECT_EQ(entry.display, scheme.displayName);
        EXPECT_FALSE(entry.description.empty());
        EXPECT_EQ(entry.font, scheme.IsFont());
        EXPECT_EQ(entry.code, scheme.font);
        EXPECT_EQ(entry.script, scheme.IsScript());
        if (scheme.IsFont()) {
            ASSERT_FALSE(entry.aliases.empty());
            EXPECT_EQ(entry.aliases.back(), std::to_string(scheme.font));
        }
        names.insert(entry.name);
        for (const std::string& alias : entry.aliases) {
            EXPECT_EQ(FindAnyScheme(alias), &scheme) << alias;
            EXPECT_EQ(FindSchemeEntry(alias).value_or(SchemeEntry{}).name, entry.name) << alias;
            names.insert(alias);
        }
    }
    EXPECT_EQ(
        names.size(), list.size() + [&] {
            std::size_t aliases = 0;
            for (const SchemeEntry& entry : list) {
                aliases += entry.aliases.size();
            }
            return aliases;
        }());
}

}  // namespace
}  // namespace akkharin
