// Pali in the scripts: the public data set both ways, round trips of the sample and of every
// cluster through every script, the editions' conventions, and the tables against Unicode's own
// names for their letters.

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "akkharin/byte_stream.h"
#include "conversion/text_converter.h"
#include "detection/word_evidence.h"
#include "schemes/scheme_registry.h"
#include "scripts/script_converter.h"
#include "scripts/script_tables.h"
#include "scripts/zawgyi.h"
#include "support/file_bytes.h"
#include "text/convert_text.h"
#include "unicode_text.h"

namespace akkharin {
namespace {

// Decoding does not normalise; a caller that needs composed text passes the result through Nfc.
// The table checks rely on that when they compare a text as it stands with its NFC form.
std::u32string U32(std::string_view utf8) {
    std::u32string units;
    InputDecoder(false, false).Decode(utf8, true, units);
    return units;
}

std::string Utf8(std::u32string_view units) {
    std::string utf8;
    for (const char32_t unit : units) {
        AppendUtf8(utf8, unit);
    }
    return utf8;
}

std::u32string Nfc(std::u32string_view text) {
    std::u32string out;
    std::vector<std::uint32_t> origins;
    NfcNormalizer().NormalizeTracing(text, out, origins);
    return out;
}

// ASSERT_NE cannot be used in a function that returns a value, so an unknown name records a
// failure and UnicodeScheme takes its place, which keeps the reference valid and lets the test run
// on.
const Scheme& Named(std::string_view name) {
    const Scheme* const scheme = FindAnyScheme(name);
    EXPECT_NE(scheme, nullptr) << name;
    return scheme ? *scheme : UnicodeScheme();
}

// Treats text as a single line: it is decoded, put in NFC, converted and encoded again. The
// problems found are dropped, so a test about them has to call TextConverter itself, as
// EveryDirection does.
std::string Convert(std::string_view from, std::string_view to, std::string_view text,
                    ConversionOptions options = {}) {
    std::u32string out;
    std::vector<ConversionProblem> problems;
    TextConverter(Named(from), Named(to), options)
        .ConvertLine(Nfc(U32(text)), out, nullptr, problems);
    return Utf8(out);
}

using test::SourceFile;

// The data set (google/language-resources, with L2/17-106r's Lao): every word both ways.
TEST(ScriptDataSet, EveryWordBothWaysExactly) {
    std::istringstream rows(SourceFile("tests/engine/data/pali-script-testdata.tsv"));
    const char* const scripts[] = {"devanagari", "thai", "lao"};
    std::string row;
    int words = 0;
    while (std::getline(rows, row)) {
        if (row.empty() || row[0] == '#') {
            continue;
        }
        std::vector<std::string> columns;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            columns.push_back(cell);
        }
        ASSERT_GE(columns.size(), 3u) << row;
        for (std::size_t i = 1; i < columns.size(); ++i) {
            // The data set writes iṃ ิํ where the Thai Pali books write ึ, as the program does,
            // and its Devanagari has none of the Sixth Council text's ZWJs.
            std::string written = columns[i];
            for (std::size_t at; (at = written.find("ิํ")) != std::string::npos;) {
                written.replace(at, std::string_view("ิํ").size(), "ึ");
            }
            ConversionOptions plain;
            plain.spelling.devanagari = DevanagariJoins::none;
            EXPECT_EQ(Convert("unicode", scripts[i - 1], columns[0], plain), written) << row;
            EXPECT_EQ(Convert(scripts[i - 1], "unicode", columns[i]), columns[0]) << row;
        }
        ++words;
    }
    EXPECT_EQ(words, 59);
}

// The conventions the editions follow, one case each.
TEST(ScriptConventions, AsTheEditionsWriteThem) {
    struct Case {
        const char* script;
        const char* roman;
        const char* written;
    };
    const Case cases[] = {
        {"thai", "sneha", "สฺเนห"},        // e before the cluster's last consonant
        {"thai", "ahiṃsā iṃ", "อหึสา อิํ"},  // iṃ as ึ after a consonant
        {"thai", "dve nigrodha manveti", "เทฺว นิโคฺรธ มเนฺวติ"},  // e, o before ว, ร clusters
        {"thai", "ttheraṃ", "ตฺเถรํ"},
        {"myanmar", "buddho buddhānaṃ laddhā", "ဗုဒ္ဓေါ ဗုဒ္ဓါနံ လဒ္ဓါ"},  // tall by the upper
        {"myanmar", "akkhātaṃ chandā bhadrāni", "အက္ခာတံ ဆန္ဒာ ဘဒြာနိ"},
        {"bengali", "dhammassa viditvā bhagavā", "ধম্মস্স ৰিদিত্বা ভগৰা"},  // ৰ, ব after virama
        {"devanagari", "dinnaṃ sadhaññaṃ",
         "दिन्‍नं सधञ्‍ञं"},         // the CST's ZWJ
        {"tibetan", "namo tassa bhagavato", "ན་མོ ཏསྶ བྷ་ག་ཝ་ཏོ"},   // tsheg, cluster whole
        {"tai-tham", "namo tassa bhagavato", "ᨶᨾᩮᩣ ᨲᩔ ᨽᨣᩅᨲᩮᩣ"},  // ᩮᩣ and ᩔ
        {"tai-tham", "aṭṭhaṅgikārīyapatho mokkhappavesāya",
         "ᩋᨭᩛᨦ᩠ᨣᩥᨠᩣᩁᩦᨿᨸᨳᩮᩣ ᨾᩮᩣᨠ᩠ᨡᨸ᩠ᨸᩅᩮᩈᩣᨿ"},                    // the 1943 primer's line
        {"tai-tham", "indriya", "ᩍᨶ᩠ᨴᩕᩥᨿ"},                 // the medial ra
        {"devanagari", "oḻārika", "ओळारिक"},              // ḻ for ḷ
        {"sinhala", "mettā sotāpanna", "මෙත්තා සොතාපන්න"},  // e, o as ෙ ො
        {"sinhala", "kyā brahma", "ක්‍යා බ්‍රහ්ම"},  // yansaya, rakaransaya
        {"myanmar", "saṅgha", "သင်္ဃ"},                                        // kinzi
        {"myanmar", "vassa puñña", "ဝဿ ပုည"},                                 // ဿ and ည
        {"myanmar", "dvāra gāma pāda", "ဒွါရ ဂါမ ပါဒ"},                       // the tall aa
        {"myanmar", "kyā amhākaṃ", "ကျာ အမှာကံ"},                              // medials
        {"myanmar", "ayya", "အယျ"},
        {"lao", "buddhaṃ", "ພຸທ຺ຘໍ"},
        {"khmer", "buddhaṃ", "ពុទ្ធំ"},    // coeng, nikahit
        {"tai-tham", "buddha", "ᨻᩩᨴ᩠ᨵ"},  // sakot
        {"devanagari", "veḷuriya", "वेळुरिय"},
        {"gujarati", "veḷu", "વેળુ"},
        {"kannada", "veḷu", "ವೇಳು"},
        {"malayalam", "veḷu", "വേളു"},
        {"telugu", "veḷu", "వేళు"},
        {"brahmi", "buddha", "𑀩𑀼𑀤𑁆𑀥"},
        {"tibetan", "buddha", "བུདྡྷ"},
        {"cyrillic", "Buddhaṃ", "буддхам̣"},
        {"devanagari", "Evaṃ me sutaṃ.", "एवं मे सुतं."},  // capitals as small letters
        {"thai", "kaṃ 12, x!", "กํ 12, x!"},            // what is no Pali letter stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert("unicode", c.script, c.roman), c.written) << c.script << " " << c.roman;
    }
}

TEST(ScriptConventions, SinhalaJoinsAsAsked) {
    ConversionOptions none;
    none.spelling.sinhala = SinhalaJoins::none;
    ConversionOptions common;
    common.spelling.sinhala = SinhalaJoins::common;
    ConversionOptions all;
    all.spelling.sinhala = SinhalaJoins::all;
    EXPECT_EQ(Convert("unicode", "sinhala", "kyā brahma pañca buddha", none), "ක්යා බ්රහ්ම පඤ්ච බුද්ධ");
    EXPECT_EQ(Convert("unicode", "sinhala", "kyā brahma pañca buddha", common),
              "ක්‍යා බ්‍රහ්ම පඤ්‍ච බුද්ධ");
    EXPECT_EQ(Convert("unicode", "sinhala", "kyā brahma pañca buddha", all),
              "ක්‍යා බ්‍රහ්‍ම පඤ්‍ච බුද්‍ධ");
    // The default is the Buddha Jayanti text's: yansaya and rakaransaya only.
    EXPECT_EQ(Convert("unicode", "sinhala", "kyā brahma pañca buddha"),
              "ක්‍යා බ්‍රහ්ම පඤ්ච බුද්ධ");
}

TEST(ScriptConventions, OtherSpellingsAsAsked) {
    ConversionOptions plain;
    plain.spelling.devanagari = DevanagariJoins::none;
    plain.spelling.bengaliVa = BengaliVa::ba;
    EXPECT_EQ(Convert("unicode", "devanagari", "pañca ukkaṭṭhaṃ", plain), "पञ्च उक्कट्ठं");
    EXPECT_EQ(Convert("unicode", "devanagari", "pañca ukkaṭṭhaṃ"),
              "पञ्‍च उक्‍कट्ठं");
    EXPECT_EQ(Convert("unicode", "bengali", "viditvā bhagavā", plain), "বিদিত্বা ভগবা");
    EXPECT_EQ(Convert("unicode", "bengali", "viditvā bhagavā"), "ৰিদিত্বা ভগৰা");
}

std::u32string SmallPali(std::u32string text);

// A text's words, each cut down to what keep takes, the empty ones left out.
template <typename Keep>
std::vector<std::u32string> WordsOf(const std::u32string& text, Keep keep) {
    std::vector<std::u32string> words(1);
    for (const char32_t c : text) {
        if (c == U' ' || c == U'\n' || c == U'\t' || c == U'\r') {
            if (!words.back().empty()) {
                words.emplace_back();
            }
        } else if (keep(c)) {
            words.back().push_back(c);
        }
    }
    if (words.back().empty()) {
        words.pop_back();
    }
    return words;
}

bool IsLetterOrMark(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

// The words of a that differ from b's, place by place (the editions keep their word order),
// as "ours/theirs".
std::vector<std::string> DifferingWords(const std::vector<std::u32string>& a,
                                        const std::vector<std::u32string>& b, const char* what) {
    EXPECT_EQ(a.size(), b.size()) << what;
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            differing.push_back(Utf8(a[i]) + "/" + Utf8(b[i]));
        }
    }
    return differing;
}

std::string Listed(const std::vector<std::string>& words) {
    std::string list;
    for (const std::string& word : words) {
        list += " " + word;
    }
    return list;
}

// Roman written by the script's table alone, every word (the words that cannot be Pali are left
// in Roman only by the conversion around it).
std::u32string Written(const char* script, const std::u32string& roman) {
    std::u32string out;
    ScriptWriter(*Named(script).script).Write(roman, out, nullptr);
    return out;
}

// Native text is the truth: each edition's own script against what the program writes from the
// edition's Roman, and its Roman against what the program reads from the script; where no Roman
// of the edition is at hand, the script read and written again. Letters and marks only (the
// editions' digits and dandas are theirs), word by word.
TEST(ScriptEditions, WrittenAndReadAsTheEditionsSpell) {
    struct Case {
        const char* script;
        const char* native;
        const char* roman;             // empty: the native text read and written again
        std::size_t knownDifferences;  // words the program spells otherwise, each named below
        char32_t blockStart;
        bool joiners = true;  // the excerpt's ZWJs and ZWNJs are the edition's, and compared
    };
    const Case cases[] = {
        {"bengali", "bengali-cst-dn1.txt", "bengali-cst-dn1.roman.txt", 0, 0x0980},
        {"devanagari", "devanagari-cst-dn.txt", "devanagari-cst-dn.roman-words.txt", 0, 0x0900},
        // The paritta book writes a plain ဒ with the round ā (ဒာန) three times, where the
        // Sixth Council text, which the table follows, writes ဒါန.
        {"myanmar", "myanmar-paritta.txt", "", 3, 0x1000},
        {"thai", "thai-dhammapada-atthakatha.txt", "", 0, 0x0E00},
        // The Buddha Jayanti text as tipitaka.lk serves it; the excerpt was taken without its
        // joiners, which are left out of the comparison.
        {"sinhala", "sinhala-bjt-dn1.txt", "", 0, 0x0D80, false},
    };
    // The editions' punctuation, and a phinthu typed twice in the Thai.
    const std::u32string_view punctuation = U"\u0E2F\u0E3A";
    const std::string folder = "tests/engine/data/editions/";
    for (const Case& c : cases) {
        const std::u32string native = Nfc(U32(SourceFile(folder + c.native)));
        auto inScript = [&](char32_t u) {
            return (u >= c.blockStart && u < c.blockStart + 0x80 && IsLetterOrMark(u)) ||
                   (c.joiners && (u == 0x200D || u == 0x200C));
        };
        auto romanLetter = [](char32_t u) { return IsLetterOrMark(u); };
        auto small = [](std::u32string text) {
            text = SmallPali(std::move(text));
            std::replace(text.begin(), text.end(), U'\u1E3B', U'\u1E37');  // the site's ḻ
            return text;
        };
        const std::u32string read = U32(Convert(c.script, "unicode", Utf8(native)));
        const std::vector<std::u32string> nativeWords = WordsOf(native, inScript);
        if (*c.roman) {
            const std::u32string roman = Nfc(U32(SourceFile(folder + c.roman)));
            const auto written =
                DifferingWords(WordsOf(Written(c.script, roman), inScript), nativeWords, c.native);
            EXPECT_EQ(written.size(), c.knownDifferences) << c.native << Listed(written);
            const auto readBack = DifferingWords(WordsOf(small(read), romanLetter),
                                                 WordsOf(small(roman), romanLetter), c.native);
            EXPECT_TRUE(readBack.empty()) << c.native << Listed(readBack);
        } else {
            const auto again =
                DifferingWords(WordsOf(Written(c.script, read), inScript), nativeWords, c.native);
            EXPECT_EQ(again.size(), c.knownDifferences) << c.native << Listed(again);
        }
        // Nothing of the script is left in the Roman but the editions' punctuation.
        for (const char32_t u : read) {
            EXPECT_FALSE(inScript(u) && punctuation.find(u) == std::u32string_view::npos)
                << c.native << ": " << Utf8(std::u32string(1, u)) << " left in the Roman";
        }
    }
}

TEST(ScriptVariants, ZawgyiIsTold) {
    struct Case {
        const char* text;
        bool zawgyi;
    };
    const Case cases[] = {
        {"ဧဝံ ေမ သုတံ", true},                   // e stored before its consonant
        {"ဧဝံ မေ သုတံ", false},                  // as Unicode stores it
        {"\u1000\u1060 \u1000\u1061", true},  // Zawgyi's stacked forms
        {"ဧဝံ မေ သုတံ ေ", true},                 // one sign in a short line
        {"evaṃ me sutaṃ", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LooksLikeZawgyi(c.text), c.zawgyi) << c.text;
    }
    std::string paritta = SourceFile("tests/engine/data/editions/myanmar-paritta.txt");
    EXPECT_FALSE(LooksLikeZawgyi(paritta));
    EXPECT_FALSE(LooksLikeZawgyi(paritta + " ေ"));  // a stray one in a long text
}

// What people's files hold beside the forms written: read as the same Pali.
TEST(ScriptVariants, CommonSpellingsRead) {
    struct Case {
        const char* script;
        const char* written;
        const char* roman;
    };
    const Case cases[] = {
        {"sinhala", "බුද්ධ ක්යා ක‍්යා",
         "buddha kyā kyā"},                       // without and with ZWJ
        {"sinhala", "මේ සෝ", "me so"},            // the long signs
        {"sinhala", "\u0DC3\u0DD9\u0DCF", "so"},  // o decomposed
        {"myanmar", "သင်္ဃ သင်ဃ", "saṅgha saṅgha"},  // kinzi, and the visible asat
        {"myanmar", "ဗုဒ်ဓ", "buddha"},
        {"thai", "ปุ\uF70Fฺ\uF70F อ\uF700ฺ\uF700", "puñña aṭhṭha"},  // the private-use letters
        {"thai", "อึ", "iṃ"},
        {"bengali", "\u09B8\u09C7\u09BE", "so"},  // o decomposed
        {"tibetan", "ཨཱི", "ī"},
        {"tibetan", "ཏསྶ་བྷ་ག་ཝ་ཏོ", "tassabhagavato"},  // the tsheg
        {"bengali", "ধম্মস্স ৰিদিত্বা ময়া ৱিদিত্ৱা", "dhammassa viditvā mayā viditvā"},
        {"bengali", "সব্বং অম্বং", "sabbaṃ ambaṃ"},
        {"gurmukhi", "ਪੱਞਾ ਭਿੱਖੁ ਸੰਘ", "paññā bhikkhu saṃgha"},  // addak, tippi
        {"khmer", "កឹ", "kiṃ"},
        {"tai-tham", "ᨶᨾᩮᩣ ᨲᩔ ᨽᨣᩅᨲᩰ ᩈᩘᨥ ᨽᨴᩕ ᩋᨭᩛ", "namo tassa bhagavato saṅgha bhadra aṭṭha"},
        {"tai-tham", "ᨲᩈ᩠ᩈ ᨽᨴ᩠ᩁ ᩈᨦ᩠ᨥ", "tassa bhadra saṅgha"},  // the forms written before
        {"malayalam", "തൺഹാ അവൻ", "taṇhā avan"},             // chillus
        {"cyrillic", "мэ Э", "me e"},
        {"sinhala", "බුද්‌ධ", "buddha"},  // a ZWNJ after the al-lakuna
        {"devanagari", "पञ्‍च", "pañca"},
        {"thai", "เทฺว ทฺเว ธมฺมึ ธมฺมิํ", "dve dve dhammiṃ dhammiṃ"},
        {"myanmar", "ဗုဒ္ဓေါ ဗုဒ္ဓော သိက္ခါ", "buddho buddho sikkhā"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.script, "unicode", c.written), c.roman) << c.script << " " << c.written;
    }
    ConversionOptions above;
    above.niggahita = NiggahitaForm::dotAbove;
    EXPECT_EQ(Convert("thai", "unicode", "พุทฺธํ", above), "buddhaṁ");
}

// The small Roman letters of a text: what the scripts give back for it.
std::u32string SmallPali(std::u32string text) {
    for (char32_t& c : text) {
        // F, Q, W, X and Z are no letters of Pali, so the scripts leave them alone and they come
        // back as capitals. The other capitals return small, 32 places further on: A, 65, becomes
        // a, 97.
        if (c >= U'A' && c <= U'Z' &&
            std::u32string_view(U"FQWXZ").find(c) == std::u32string::npos) {
            c += 32;
        } else if (c == 0x0100 || c == 0x012A || c == 0x016A || c == 0x1E6C || c == 0x1E0C ||
                   c == 0x1E46 || c == 0x1E44 || c == 0x1E36 || c == 0x1E42) {
            // Here a capital is directly followed by its small letter: Ā is U+0100 and ā U+0101, Ṃ
            // is U+1E42 and ṃ U+1E43. Ñ, handled below, is a Latin-1 letter and lies 32 places
            // from ñ.
            c += 1;
        } else if (c == 0x00D1) {
            c = 0x00F1;
        }
    }
    return text;
}

// The edition's Bengali writes b and v alike after a virama, and Pali has b there only after b
// and m, v never: any other b of a cluster comes back as v, and a v after b or m as b (but in
// the words that are no Pali, which stay in Roman).
std::u32string BengaliBack(std::u32string roman) {
    const std::u32string_view consonants = U"kgṅcjñṭḍṇtdnpyrlvshḷ";
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    detection::FindWordsNotPali(roman, kept);
    auto inRoman = [&](std::size_t i) {
        return std::any_of(kept.begin(), kept.end(),
                           [&](const auto& word) { return i >= word.first && i < word.second; });
    };
    for (std::size_t i = 1; i < roman.size(); ++i) {
        if (inRoman(i)) {
            continue;
        }
        const bool before = consonants.find(roman[i - 1]) != std::u32string_view::npos;
        if (roman[i] == U'b' && (i + 1 == roman.size() || roman[i + 1] != U'h') && before) {
            roman[i] = U'v';
        } else if (roman[i] == U'v' && (roman[i - 1] == U'b' || roman[i - 1] == U'm')) {
            roman[i] = U'b';
        }
    }
    return roman;
}

void ExpectRoundTrips(const std::u32string& roman, const char* what) {
    const std::u32string expected = SmallPali(roman);
    for (const Scheme& script : ScriptSchemes()) {
        for (const SinhalaJoins joins :
             {SinhalaJoins::none, SinhalaJoins::yaRa, SinhalaJoins::common, SinhalaJoins::all}) {
            if (joins != SinhalaJoins::yaRa && script.name != "sinhala") {
                continue;
            }
            ConversionOptions options;
            options.spelling.sinhala = joins;
            std::u32string written;
            std::u32string back;
            std::vector<ConversionProblem> problems;
            TextConverter(UnicodeScheme(), script, options)
                .ConvertLine(roman, written, nullptr, problems);
            // Read as a file would be: in NFC.
            TextConverter(script, UnicodeScheme(), options)
                .ConvertLine(Nfc(written), back, nullptr, problems);
            EXPECT_TRUE(problems.empty());
            if (back != (script.name == "bengali" ? BengaliBack(expected) : expected)) {
                std::size_t at = 0;
                while (at < back.size() && at < expected.size() && back[at] == expected[at]) {
                    ++at;
                }
                const std::size_t from = at > 20 ? at - 20 : 0;
                ADD_FAILURE() << what << " through " << script.name << ": at " << at << ", "
                              << Utf8(expected.substr(from, 40)) << " came back as "
                              << Utf8(back.substr(from, 40));
                return;
            }
        }
    }
}

// The typed sample, in Unicode, through every script and back, line by line.
TEST(ScriptRoundTrip, TheSampleThroughEveryScript) {
    std::istringstream lines(SourceFile("samples/dhammapada.txt"));
    const TextConverter typed(TypedScheme(), UnicodeScheme());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        // The file is read in binary, so a CR LF ending leaves its CR here, where it would be
        // taken for text of the line.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::u32string roman;
        std::vector<ConversionProblem> problems;
        typed.ConvertLine(U32(line), roman, nullptr, problems);
        ExpectRoundTrips(roman, "the sample");
        ++count;
    }
    EXPECT_GT(count, 40);
}

// Every consonant with every vowel, every pair of consonants before every vowel, the niggahita
// and a dead consonant after each, at a word's start and after a vowel; then random Pali-like
// words with non-letters between them.
TEST(ScriptRoundTrip, EveryClusterThroughEveryScript) {
    std::u32string corpus;
    for (const auto& first : kRomanConsonants) {
        for (const auto& vowel : kRomanVowels) {
            // With k and i this adds "kiṃ aik ": k opens a word and later stands without a vowel,
            // while i is tried on a consonant before the niggahita and then right after another
            // vowel.
            corpus += first;
            corpus += vowel;
            corpus += U"ṃ a";
            corpus += vowel;
            corpus += first;
            corpus += U" ";
        }
        for (const auto& second : kRomanConsonants) {
            for (const auto& vowel : kRomanVowels) {
                // With k, k and i this adds "akki ". After the vowels the pair stands once more
                // with none, "kk. ", so its last consonant is dead before a full stop.
                corpus += U"a";
                corpus += first;
                corpus += second;
                corpus += vowel;
                corpus += U" ";
            }
            corpus += first;
            corpus += second;
            corpus += U". ";
        }
        // One line for each first consonant, so a failure under one of them does not hide the
        // others.
        corpus += U"\n";
    }
    // Vowels side by side, such as "aiṃ ", leave the second without a consonant to stand on, and
    // the pair must not merge into one when read back. They all go on one last line.
    for (const auto& vowel : kRomanVowels) {
        for (const auto& next : kRomanVowels) {
            corpus += vowel;
            corpus += next;
            corpus += U"ṃ ";
        }
    }
    std::istringstream lines(Utf8(corpus));
    for (std::string line; std::getline(lines, line);) {
        ExpectRoundTrips(U32(line), "the clusters");
    }

    // The seed is fixed, and the standard fixes what mt19937 yields for it, so a failing line
    // comes up again on the next run.
    std::mt19937 random(28);
    const std::u32string others = U" ,.;-?1()\u2019fxzś";
    for (int round = 0; round < 200; ++round) {
        std::u32string line;
        for (int letter = 0; letter < 60; ++letter) {
            // Of ten picks four are vowels and five consonants; the last is split evenly between
            // the niggahita and the other characters, so about one place in twenty holds something
            // that is no Pali letter.
            const unsigned pick = random() % 10;
            if (pick < 4) {
                line += kRomanVowels[random() % kPaliVowels];
            } else if (pick < 9) {
                line += kRomanConsonants[random() % kPaliConsonants];
            } else if (random() % 2) {
                line += U"ṃ";
            } else {
                line += others[random() % others.size()];
            }
        }
        ExpectRoundTrips(line, "random words");
    }
}

// A joiner typed between consonants, doubled or more, is the writer's to keep and the reader's to
// give back whole: only a single one after the al-lakuna is Sinhala's own.
TEST(ScriptRoundTrip, JoinersTypedBetweenConsonantsComeBack) {
    for (const std::u32string line :
         {U"k\u200D\u200Dka", U"t\u200D\u200D\u200Dva", U"buddh\u200D\u200D", U"ky\u200D\u200Dā"}) {
        ExpectRoundTrips(line, Utf8(line).c_str());
    }
}

// From and into every scheme: a font or the typed scheme goes through Roman Unicode.
TEST(ScriptPairs, EveryDirection) {
    EXPECT_EQ(Convert("ascii", "sinhala", "Eva.m me suta.m"), "එවං මෙ සුතං");
    EXPECT_EQ(Convert("myanmar", "thai", "ဗုဒ္ဓံ"), "พุทฺธํ");
    EXPECT_EQ(Convert("devanagari", "ascii", "बुद्धं"), "buddha.m");
    std::u32string out;
    std::vector<ConversionProblem> problems;
    // LeedsBit's ā (0x8C) and ṃ (0xB5), into Sinhala.
    TextConverter(Named("leedsbit"), Named("sinhala"))
        .ConvertLine(std::u32string{U'k', 0x8C, U'y', U'a', 0xB5}, out, nullptr, problems);
    // The units given were font codes, not Unicode characters, which is why this conversion goes
    // past Convert and its NFC step.
    EXPECT_EQ(Utf8(out), "කායං");
    // A script's letter that a font cannot show stops with its place.
    out.clear();
    TextConverter(Named("sinhala"), Named("leedsbit"))
        .ConvertLine(U32("ක ශ"), out, nullptr, problems);
    // The list was not emptied after the conversion before, so a count of one says both that it
    // had no problem and that ක went through.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ConversionProblem::unknown);
    // Columns count characters from 1: ක, the space, then ശ's Sinhala counterpart ශ. Counted in
    // UTF-8 bytes the place would be 5.
    EXPECT_EQ(problems[0].column, 3u);
    EXPECT_EQ(problems[0].character, U'ශ');
}

// The tables against Unicode's names for their letters (ICU's), kept apart from the tables: the
// names come from the charts, so a slip in a table cannot hide in them.
std::u32string ByName(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    const UChar32 c = u_charFromName(U_UNICODE_CHAR_NAME, name.c_str(), &status);
    EXPECT_TRUE(U_SUCCESS(status) && c >= 0) << name;
    return std::u32string(1, static_cast<char32_t>(c));
}

TEST(ScriptTables, ConsonantsAreTheChartsLetters) {
    // The comparison at the end goes by index, so this is the order of kRomanConsonants: five rows
    // of five stops and nasals, then YA to LLA. Each list below keeps it, whatever the chart calls
    // the letters.
    const std::vector<std::string> indic = {
        "KA",   "KHA", "GA",   "GHA", "NGA", "CA",  "CHA", "JA",  "JHA", "NYA", "TTA",
        "TTHA", "DDA", "DDHA", "NNA", "TA",  "THA", "DA",  "DHA", "NA",  "PA",  "PHA",
        "BA",   "BHA", "MA",   "YA",  "RA",  "LA",  "VA",  "SA",  "HA",  "LLA"};
    auto names = [&](const std::string& prefix, std::vector<std::string> letters) {
        std::vector<std::u32string> out;
        for (const std::string& letter : letters) {
            // An empty name keeps its place with an empty text, so the letters after it stay at
            // their index.
            out.push_back(letter.empty() ? std::u32string() : ByName(prefix + letter));
        }
        return out;
    };
    // The list is taken by value, so indic itself stays unchanged. Place 28 is VA, which the
    // Myanmar chart names WA.
    auto with = [&](std::vector<std::string> letters, std::size_t at, std::string instead) {
        letters[at] = std::move(instead);
        return letters;
    };
    struct Expected {
        const char* script;
        std::vector<std::u32string> consonants;
    };
    // The charts name letters by their own usage, not by the Pali sound: Pali g, at index 2, is
    // KHO KHWAI in Thai and KO in Khmer. A name that looks wrong for its place may therefore be
    // right.
    std::vector<Expected> expected = {
        {"devanagari", names("DEVANAGARI LETTER ", indic)},
        {"gujarati", names("GUJARATI LETTER ", indic)},
        {"telugu", names("TELUGU LETTER ", indic)},
        {"kannada", names("KANNADA LETTER ", indic)},
        {"malayalam", names("MALAYALAM LETTER ", indic)},
        {"brahmi", names("BRAHMI LETTER ", indic)},
        {"myanmar", names("MYANMAR LETTER ", with(indic, 28, "WA"))},
        {"tibetan",
         names("TIBETAN LETTER ",
               {"KA",   "KHA", "GA", "",    "NGA", "TSA", "TSHA", "DZA", "",   "NYA", "TTA",
                "TTHA", "DDA", "",   "NNA", "TA",  "THA", "DA",   "",    "NA", "PA",  "PHA",
                "BA",   "",    "MA", "YA",  "RA",  "LA",  "WA",   "SA",  "HA", ""})},
        {"sinhala", names("SINHALA LETTER ", {"ALPAPRAANA KAYANNA",
                                              "MAHAAPRAANA KAYANNA",
                                              "ALPAPRAANA GAYANNA",
                                              "MAHAAPRAANA GAYANNA",
                                              "KANTAJA NAASIKYAYA",
                                              "ALPAPRAANA CAYANNA",
                                              "MAHAAPRAANA CAYANNA",
                                              "ALPAPRAANA JAYANNA",
                                              "MAHAAPRAANA JAYANNA",
                                              "TAALUJA NAASIKYAYA",
                                              "ALPAPRAANA TTAYANNA",
                                              "MAHAAPRAANA TTAYANNA",
                                              "ALPAPRAANA DDAYANNA",
                                              "MAHAAPRAANA DDAYANNA",
                                              "MUURDHAJA NAYANNA",
                                              "ALPAPRAANA TAYANNA",
                                              "MAHAAPRAANA TAYANNA",
                                              "ALPAPRAANA DAYANNA",
                                              "MAHAAPRAANA DAYANNA",
                                              "DANTAJA NAYANNA",
                                              "ALPAPRAANA PAYANNA",
                                              "MAHAAPRAANA PAYANNA",
                                              "ALPAPRAANA BAYANNA",
                                              "MAHAAPRAANA BAYANNA",
                                              "MAYANNA",
                                              "YAYANNA",
                                              "RAYANNA",
                                              "DANTAJA LAYANNA",
                                              "VAYANNA",
                                              "DANTAJA SAYANNA",
                                              "HAYANNA",
                                              "MUURDHAJA LAYANNA"})},
        {"thai", names("THAI CHARACTER ",
                       {"KO KAI",   "KHO KHAI",  "KHO KHWAI",      "KHO RAKHANG", "NGO NGU",
                        "CHO CHAN", "CHO CHING", "CHO CHANG",      "CHO CHOE",    "YO YING",
                        "TO PATAK", "THO THAN",  "THO NANGMONTHO", "THO PHUTHAO", "NO NEN",
                        "TO TAO",   "THO THUNG", "THO THAHAN",     "THO THONG",   "NO NU",
                        "PO PLA",   "PHO PHUNG", "PHO PHAN",       "PHO SAMPHAO", "MO MA",
                        "YO YAK",   "RO RUA",    "LO LING",        "WO WAEN",     "SO SUA",
                        "HO HIP",   "LO CHULA"})},
        {"lao", names("LAO LETTER ",
                      {"KO",       "KHO SUNG",  "KHO TAM",  "PALI GHA", "NGO",      "CO",
                       "PALI CHA", "SO TAM",    "PALI JHA", "PALI NYA", "PALI TTA", "PALI TTHA",
                       "PALI DDA", "PALI DDHA", "PALI NNA", "TO",       "THO SUNG", "THO TAM",
                       "PALI DHA", "NO",        "PO",       "PHO SUNG", "PHO TAM",  "PALI BHA",
                       "MO",       "NYO",       "LO LING",  "LO LOOT",  "WO",       "SO SUNG",
                       "HO SUNG",  "PALI LLA"})},
        {"khmer",
         names("KHMER LETTER ",
               {"KA",   "KHA", "KO",   "KHO", "NGO", "CA",  "CHA", "CO",  "CHO", "NYO", "DA",
                "TTHA", "DO",  "TTHO", "NNO", "TA",  "THA", "TO",  "THO", "NO",  "BA",  "PHA",
                "PO",   "PHO", "MO",   "YO",  "RO",  "LO",  "VO",  "SA",  "HA",  "LA"})},
        {"tai-tham",
         names("TAI THAM LETTER ",
               {"HIGH KA",  "HIGH KHA", "LOW KA",   "LOW KHA", "NGA",        "HIGH CA", "HIGH CHA",
                "LOW CA",   "LOW CHA",  "NYA",      "RATA",    "HIGH RATHA", "DA",      "LOW RATHA",
                "RANA",     "HIGH TA",  "HIGH THA", "LOW TA",  "LOW THA",    "NA",      "HIGH PA",
                "HIGH PHA", "LOW PA",   "LOW PHA",  "MA",      "LOW YA",     "RA",      "LA",
                "WA",       "HIGH SA",  "HIGH HA",  "LLA"})},
    };
    // The letters that the charts give as a letter and a mark.
    auto& tibetan = expected[7].consonants;
    // These fill the six places left empty above: the voiced aspirates at 3, 8, 13, 18 and 23 are
    // the plain letter with a subjoined ha, and ḷ at 31 is LA with a mark. Single code points such
    // as U+0F43 would not do for the aspirates, because NFC splits them into these pairs. The
    // index 7 used above holds only while Tibetan stays the eighth entry of the list.
    tibetan[3] = U"\u0F42\u0FB7";
    tibetan[8] = U"\u0F5B\u0FB7";
    tibetan[13] = U"\u0F4C\u0FB7";
    tibetan[18] = U"\u0F51\u0FB7";
    tibetan[23] = U"\u0F56\u0FB7";
    tibetan[31] = U"\u0F63\u0F39";
    for (const Expected& e : expected) {
        const ScriptTable* const table = FindScriptTable(e.script);
        ASSERT_NE(table, nullptr) << e.script;
        for (std::size_t c = 0; c < kPaliConsonants; ++c) {
            EXPECT_EQ(U32(table->consonants[c]), e.consonants[c])
                << e.script << " " << Utf8(kRomanConsonants[c]);
        }
    }
}

// Every text of every table is in NFC (what the reader is given) and is read back as itself.
TEST(ScriptTables, EveryTextIsNfcAndReadsBack) {
    for (const ScriptTable& table : ScriptTables()) {
        // The reader is given NFC, so a table text that NFC would change could not be met in its
        // input. An empty field passes, being its own NFC form.
        auto check = [&](std::string_view text) {
            EXPECT_EQ(Nfc(U32(text)), U32(text)) << table.name << " " << text;
        };
        for (const ScriptVowel& vowel : table.vowels) {
            check(vowel.independent);
            check(vowel.sign);
        }
        for (const std::string_view c : table.consonants) {
            check(c);
        }
        for (const std::string_view c : table.joinedForms) {
            check(c);
        }
        for (const ScriptVariant& variant : table.variants) {
            check(variant.text);
        }
        check(table.niggahita);
        check(table.joiner);
        check(table.dead);
        EXPECT_FALSE(table.description.empty());
        EXPECT_NE(FindAnyScheme(table.name), nullptr) << table.name;
    }
    EXPECT_EQ(ScriptTables().size(), 16u);
}

}  // namespace
}  // namespace akkharin

namespace akkharin {
namespace {

struct NoEvents : TextEvents {
    void Ambiguous(TextPlace, char32_t, std::size_t) override {}
};

struct Outcome {
    std::string bytes;
    TextReport report;
    bool operator==(const Outcome& other) const {
        return bytes == other.bytes && report.linesNotUtf8 == other.report.linesNotUtf8;
    }
};

Outcome RunConversion(bool byLine, const TextOptions& options, const std::string& input,
                      std::size_t most) {
    MemorySource source(input, most);
    MemorySink sink;
    NoEvents events;
    Outcome outcome;
    (byLine ? ConvertTextByLine : ConvertTextByBlock)(source, sink, options, events,
                                                      outcome.report);
    outcome.bytes = sink.bytes();
    return outcome;
}

// The files' own conversion (a line at a time straight from the bytes, NFC only where a line needs
// it) gives what the conversion by line gives, for text in any form: decomposed, damaged, with
// CR LF, a Ctrl-Z, a byte order mark, long lines, read in reads of any size.
TEST(ScriptStream, GivesWhatTheConversionByLineGives) {
    const std::vector<std::string> pieces = {"buddhaṃ ",
                                             "saraṇaṃ",
                                             " gacchāmi",
                                             "\n",
                                             "\r\n",
                                             "Evaṁ ",
                                             "a\u0304",
                                             "\u0323",
                                             "kyā",
                                             "\xE9",
                                             "\x8C",
                                             "\xE0\xB6",
                                             "බුද්ධ",
                                             "\u0DD9\u0DCF",
                                             "\u0DD9\u0DCA",
                                             "\u200D",
                                             "ဗုဒ္ဓံ ",
                                             "\u1025\u102E",
                                             "พุทฺธํ",
                                             "\uF70F",
                                             "ཀླི༹",
                                             "\u0F42\u0FB7",
                                             "\u0F43",
                                             "x",
                                             "\t",
                                             ".",
                                             "ś",
                                             "ṅk",
                                             "ssa",
                                             "ñña",
                                             "\u0301\u0323",
                                             "क़",
                                             "\u0334",
                                             "\u0301",
                                             "k",
                                             "\u1039",
                                             "\u103A"};
    std::mt19937 random(2028);
    for (const char* from : {"unicode", "ascii", "sinhala", "myanmar", "thai", "tibetan"}) {
        for (const char* to : {"unicode", "sinhala", "myanmar", "devanagari"}) {
            if (std::string_view(from) == to ||
                (std::string_view(from) == "ascii" && std::string_view(to) == "unicode")) {
                continue;
            }
            TextOptions options;
            options.from = &Named(from);
            options.to = &Named(to);
            for (int round = 0; round < 60; ++round) {
                options.lineEnd =
                    std::array{LineEnd::asRead, LineEnd::crlf, LineEnd::lf}[round % 3];
                std::string input = round % 7 == 0 ? "\xEF\xBB\xBF" : "";
                const int count = round % 10 == 9 ? 40000 : 1 + static_cast<int>(random() % 60);
                for (int i = 0; i < count; ++i) {
                    input += pieces[random() % pieces.size()];
                }
                if (round % 5 == 4) {
                    input +=
                        "\x1A"
                        "after";
                }
                const std::size_t most = 1 + random() % 70000;
                EXPECT_EQ(RunConversion(false, options, input, most),
                          RunConversion(true, options, input, most))
                    << from << " -> " << to << " round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace akkharin

namespace akkharin {
namespace {

// A large text, whose blocks the files' conversion cuts into parts converted side by side: the
// same bytes and the same count of damaged lines as the conversion by line.
TEST(ScriptStream, LargeTextsConvertInPartsAsAWhole) {
    std::mt19937 random(12);
    const std::vector<std::string> lines = {
        "Evaṃ me sutaṃ",         "බුද්ධං සරණං", "ka\xE9 bad", "", "\u0DD9\u0DCF", "dvāra\r",
        std::string(100000, 'a')};
    std::string input;
    bool longLine = false;
    while (input.size() < 9'000'000) {
        input += lines[random() % lines.size()];
        input += '\n';
        // Added once, after 3 MB, so ordinary lines stand before it. Its 1700000 times 3 bytes
        // bring the text to a little over 8 MB, which leaves room for ordinary lines after it as
        // well.
        if (!longLine && input.size() > 3'000'000) {
            longLine = true;
            // Longer than a block, damaged at its start and at its end: one damaged line.
            input += "\xE9 ";
            for (int i = 0; i < 1'700'000; ++i) {
                input += "ka ";
            }
            input += "\xE9\n";
        }
    }
    for (const char* from : {"unicode", "sinhala"}) {
        TextOptions options;
        options.from = &Named(from);
        options.to = &Named(std::string_view(from) == "unicode" ? "sinhala" : "unicode");
        const Outcome whole = RunConversion(true, options, input, input.size());
        // Equal counts of damaged lines would say little if both were zero.
        EXPECT_GT(whole.report.linesNotUtf8, 10u);
        EXPECT_EQ(RunConversion(false, options, input, 65536), whole) << from;
    }
}

// What is written keeps the order of what it comes from (a document's runs are cut by the
// origins): Thai's e written before its consonant counts as the consonant's.
TEST(ScriptOrigins, NeverGoBack) {
    const std::u32string roman = U32("sneha ke ṅgo brāhmaṇa ḷi mūḷhe tvaṃ ayyo");
    for (const Scheme& script : ScriptSchemes()) {
        std::u32string written;
        std::vector<std::uint32_t> origins;
        std::vector<ConversionProblem> problems;
        TextConverter(UnicodeScheme(), script).ConvertLine(roman, written, &origins, problems);
        ASSERT_EQ(origins.size(), written.size());
        // Equal neighbours are allowed, since several signs can come from one letter. For ke alone
        // in Thai the e is written first; with its own place the origins would run 1, 0, so it
        // takes the consonant's 0.
        EXPECT_TRUE(std::is_sorted(origins.begin(), origins.end())) << script.name;
        const std::u32string normal = Nfc(written);
        std::u32string back;
        // The list is used again for the way back, so it is emptied for the size check to count
        // only the second conversion. These origins point into normal, the text that was read, not
        // into written.
        origins.clear();
        TextConverter(script, UnicodeScheme()).ConvertLine(normal, back, &origins, problems);
        ASSERT_EQ(origins.size(), back.size());
        EXPECT_TRUE(std::is_sorted(origins.begin(), origins.end())) << script.name;
    }
}

}  // namespace
}  // namespace akkharin
