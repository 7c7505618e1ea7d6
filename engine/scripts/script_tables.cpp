#include "scripts/script_tables.h"

#include <algorithm>

namespace akkharin {

const std::array<std::u32string_view, kPaliVowels> kRomanVowels = {U"a", U"ā", U"i", U"ī",
                                                                   U"u", U"ū", U"e", U"o"};
const std::array<std::u32string_view, kPaliConsonants> kRomanConsonants = {
    U"k",  U"kh", U"g",  U"gh", U"ṅ", U"c",  U"ch", U"j",  U"jh", U"ñ", U"ṭ",
    U"ṭh", U"ḍ",  U"ḍh", U"ṇ",  U"t", U"th", U"d",  U"dh", U"n",  U"p", U"ph",
    U"b",  U"bh", U"m",  U"y",  U"r", U"l",  U"v",  U"s",  U"h",  U"ḷ"};

namespace {

// One table a script, its letters in the order of the Pali alphabet, each with its code points and
// Unicode name so that it can be checked against the script's chart. Every text is in NFC.
// clang-format off

// Devanagari. The letters at the places the Unicode chart gives each (the blocks keep the order of
// ISCII, so each Pali letter is at the same offset in every one); clusters with the
// virama, as the Sixth Council edition's reader writes Pali in the script.
// The data set of tests/ (Latin, Devanagari, Thai, Lao) fixes ं for ṃ and ळ for ḷ. The ZWJ after
// the virama in kk cc jj ññ ñc ñj nn ll, as that edition's typed Devanagari has it (क्‍क, ञ्‍च),
// by --devanagari-zwj.
constexpr ScriptTable kDevanagari{
    .name = "devanagari",
    .displayName = "Devanagari",
    .description = "Pali in Devanagari (the Sixth Council text; ḷa as ळ)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"अ", ""},  // a  U+0905 / (none)
        {"आ", "ा"},  // ā  U+0906 / U+093E
        {"इ", "ि"},  // i  U+0907 / U+093F
        {"ई", "ी"},  // ī  U+0908 / U+0940
        {"उ", "ु"},  // u  U+0909 / U+0941
        {"ऊ", "ू"},  // ū  U+090A / U+0942
        {"ए", "े"},  // e  U+090F / U+0947
        {"ओ", "ो"},  // o  U+0913 / U+094B
    }},
    .consonants = {{
        "क",  // k  U+0915 Devanagari Letter Ka
        "ख",  // kh  U+0916 Devanagari Letter Kha
        "ग",  // g  U+0917 Devanagari Letter Ga
        "घ",  // gh  U+0918 Devanagari Letter Gha
        "ङ",  // ṅ  U+0919 Devanagari Letter Nga
        "च",  // c  U+091A Devanagari Letter Ca
        "छ",  // ch  U+091B Devanagari Letter Cha
        "ज",  // j  U+091C Devanagari Letter Ja
        "झ",  // jh  U+091D Devanagari Letter Jha
        "ञ",  // ñ  U+091E Devanagari Letter Nya
        "ट",  // ṭ  U+091F Devanagari Letter Tta
        "ठ",  // ṭh  U+0920 Devanagari Letter Ttha
        "ड",  // ḍ  U+0921 Devanagari Letter Dda
        "ढ",  // ḍh  U+0922 Devanagari Letter Ddha
        "ण",  // ṇ  U+0923 Devanagari Letter Nna
        "त",  // t  U+0924 Devanagari Letter Ta
        "थ",  // th  U+0925 Devanagari Letter Tha
        "द",  // d  U+0926 Devanagari Letter Da
        "ध",  // dh  U+0927 Devanagari Letter Dha
        "न",  // n  U+0928 Devanagari Letter Na
        "प",  // p  U+092A Devanagari Letter Pa
        "फ",  // ph  U+092B Devanagari Letter Pha
        "ब",  // b  U+092C Devanagari Letter Ba
        "भ",  // bh  U+092D Devanagari Letter Bha
        "म",  // m  U+092E Devanagari Letter Ma
        "य",  // y  U+092F Devanagari Letter Ya
        "र",  // r  U+0930 Devanagari Letter Ra
        "ल",  // l  U+0932 Devanagari Letter La
        "व",  // v  U+0935 Devanagari Letter Va
        "स",  // s  U+0938 Devanagari Letter Sa
        "ह",  // h  U+0939 Devanagari Letter Ha
        "ळ",  // ḷ  U+0933 Devanagari Letter Lla
    }},
    .niggahita = "ं",  // U+0902 Devanagari Sign Anusvara
    .joiner = "्",  // U+094D Devanagari Sign Virama
    .dead = "्",  // U+094D Devanagari Sign Virama
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = {},
    .font = "Noto Sans Devanagari",
    .language = "hi-IN",
    .complexScript = true,
};

// Bengali. The letters at the places the Unicode chart gives each (the blocks keep the order of
// ISCII, so each Pali letter is at the same offset in every one); clusters with the
// virama, as the Sixth Council edition's reader writes Pali in the script.
// Bengali has one letter, ব, for b and v, and no ḷa. The Chaṭṭha Saṅgāyana's Bengali (the text
// tipitaka.org serves) writes v as ৰ (U+09F0), and as ব after a virama (ৰিদিত্বা), and ḷ as ল়
// (la with nukta); --bengali-va ba writes ব everywhere, as Bengali print does. Read too: ৱ (the
// Assamese wa, and the v of earlier versions of this program), য় for ya, and ব্ব, ম্ব as bb and mb
// (Pali has no v after b or m, so ব after any other virama is v).
constexpr ScriptVariant kBengaliVariants[] = {
    {"ৱ", ScriptVariant::consonant, U"v"},  // U+09F1 Bengali Letter Ra With Lower Diagonal
    {"য়", ScriptVariant::consonant, U"y"},  // U+09AF U+09BC Bengali Letter Ya, Bengali Sign Nukta
    {"ব্ব", ScriptVariant::consonant, U"bb"},  // U+09AC U+09CD U+09AC Ba, Virama, Ba
    {"ম্ব", ScriptVariant::consonant, U"mb"},  // U+09AE U+09CD U+09AC Ma, Virama, Ba
};
constexpr ScriptTable kBengali{
    .name = "bengali",
    .displayName = "Bengali",
    .description = "Pali in Bengali script (the Sixth Council's: va as ৰ, ব after a virama; ḷa as ল়)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"অ", ""},  // a  U+0985 / (none)
        {"আ", "া"},  // ā  U+0986 / U+09BE
        {"ই", "ি"},  // i  U+0987 / U+09BF
        {"ঈ", "ী"},  // ī  U+0988 / U+09C0
        {"উ", "ু"},  // u  U+0989 / U+09C1
        {"ঊ", "ূ"},  // ū  U+098A / U+09C2
        {"এ", "ে"},  // e  U+098F / U+09C7
        {"ও", "ো"},  // o  U+0993 / U+09CB
    }},
    .consonants = {{
        "ক",  // k  U+0995 Bengali Letter Ka
        "খ",  // kh  U+0996 Bengali Letter Kha
        "গ",  // g  U+0997 Bengali Letter Ga
        "ঘ",  // gh  U+0998 Bengali Letter Gha
        "ঙ",  // ṅ  U+0999 Bengali Letter Nga
        "চ",  // c  U+099A Bengali Letter Ca
        "ছ",  // ch  U+099B Bengali Letter Cha
        "জ",  // j  U+099C Bengali Letter Ja
        "ঝ",  // jh  U+099D Bengali Letter Jha
        "ঞ",  // ñ  U+099E Bengali Letter Nya
        "ট",  // ṭ  U+099F Bengali Letter Tta
        "ঠ",  // ṭh  U+09A0 Bengali Letter Ttha
        "ড",  // ḍ  U+09A1 Bengali Letter Dda
        "ঢ",  // ḍh  U+09A2 Bengali Letter Ddha
        "ণ",  // ṇ  U+09A3 Bengali Letter Nna
        "ত",  // t  U+09A4 Bengali Letter Ta
        "থ",  // th  U+09A5 Bengali Letter Tha
        "দ",  // d  U+09A6 Bengali Letter Da
        "ধ",  // dh  U+09A7 Bengali Letter Dha
        "ন",  // n  U+09A8 Bengali Letter Na
        "প",  // p  U+09AA Bengali Letter Pa
        "ফ",  // ph  U+09AB Bengali Letter Pha
        "ব",  // b  U+09AC Bengali Letter Ba
        "ভ",  // bh  U+09AD Bengali Letter Bha
        "ম",  // m  U+09AE Bengali Letter Ma
        "য",  // y  U+09AF Bengali Letter Ya
        "র",  // r  U+09B0 Bengali Letter Ra
        "ল",  // l  U+09B2 Bengali Letter La
        "ৰ",  // v  U+09F0 Bengali Letter Ra With Middle Diagonal
        "স",  // s  U+09B8 Bengali Letter Sa
        "হ",  // h  U+09B9 Bengali Letter Ha
        "ল়",  // ḷ  U+09B2 U+09BC Bengali Letter La, Bengali Sign Nukta
    }},
    .niggahita = "ং",  // U+0982 Bengali Sign Anusvara
    .joiner = "্",  // U+09CD Bengali Sign Virama
    .dead = "্",  // U+09CD Bengali Sign Virama
    .joinedForms = {{
        "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "", "", "", "", "", "",
        "্ব",  // v  U+09CD U+09AC Bengali Sign Virama, Bengali Letter Ba
        "", "", "",
    }},
    .carrier = "",
    .vowelsBefore = false,
    .variants = kBengaliVariants,
    .font = "Noto Sans Bengali",
    .language = "bn-IN",
    .complexScript = true,
};

// Gurmukhi. The letters at the places the Unicode chart gives each (the blocks keep the order of
// ISCII, so each Pali letter is at the same offset in every one); clusters with the
// virama, as the Sixth Council edition's reader writes Pali in the script.
// ḷa is ਲ਼, which NFC keeps as ਲ and the nukta (U+0A33 is excluded from composition).
// Clusters with the virama (halant), as the edition's reader writes them; Punjabi's own
// spelling, the tippi ੰ for ṃ and the addak ੱ doubling the consonant after it (ਪੱਞਾ paññā),
// reads too.
constexpr ScriptVariant kGurmukhiVariants[] = {
    {"ੰ", ScriptVariant::niggahita, U"ṃ"},  // U+0A70 Gurmukhi Tippi
    {"ੱ", ScriptVariant::geminate, U""},  // U+0A71 Gurmukhi Addak
};
constexpr ScriptTable kGurmukhi{
    .name = "gurmukhi",
    .displayName = "Gurmukhi",
    .description = "Pali in Gurmukhi (ḷa as ਲ਼)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"ਅ", ""},  // a  U+0A05 / (none)
        {"ਆ", "ਾ"},  // ā  U+0A06 / U+0A3E
        {"ਇ", "ਿ"},  // i  U+0A07 / U+0A3F
        {"ਈ", "ੀ"},  // ī  U+0A08 / U+0A40
        {"ਉ", "ੁ"},  // u  U+0A09 / U+0A41
        {"ਊ", "ੂ"},  // ū  U+0A0A / U+0A42
        {"ਏ", "ੇ"},  // e  U+0A0F / U+0A47
        {"ਓ", "ੋ"},  // o  U+0A13 / U+0A4B
    }},
    .consonants = {{
        "ਕ",  // k  U+0A15 Gurmukhi Letter Ka
        "ਖ",  // kh  U+0A16 Gurmukhi Letter Kha
        "ਗ",  // g  U+0A17 Gurmukhi Letter Ga
        "ਘ",  // gh  U+0A18 Gurmukhi Letter Gha
        "ਙ",  // ṅ  U+0A19 Gurmukhi Letter Nga
        "ਚ",  // c  U+0A1A Gurmukhi Letter Ca
        "ਛ",  // ch  U+0A1B Gurmukhi Letter Cha
        "ਜ",  // j  U+0A1C Gurmukhi Letter Ja
        "ਝ",  // jh  U+0A1D Gurmukhi Letter Jha
        "ਞ",  // ñ  U+0A1E Gurmukhi Letter Nya
        "ਟ",  // ṭ  U+0A1F Gurmukhi Letter Tta
        "ਠ",  // ṭh  U+0A20 Gurmukhi Letter Ttha
        "ਡ",  // ḍ  U+0A21 Gurmukhi Letter Dda
        "ਢ",  // ḍh  U+0A22 Gurmukhi Letter Ddha
        "ਣ",  // ṇ  U+0A23 Gurmukhi Letter Nna
        "ਤ",  // t  U+0A24 Gurmukhi Letter Ta
        "ਥ",  // th  U+0A25 Gurmukhi Letter Tha
        "ਦ",  // d  U+0A26 Gurmukhi Letter Da
        "ਧ",  // dh  U+0A27 Gurmukhi Letter Dha
        "ਨ",  // n  U+0A28 Gurmukhi Letter Na
        "ਪ",  // p  U+0A2A Gurmukhi Letter Pa
        "ਫ",  // ph  U+0A2B Gurmukhi Letter Pha
        "ਬ",  // b  U+0A2C Gurmukhi Letter Ba
        "ਭ",  // bh  U+0A2D Gurmukhi Letter Bha
        "ਮ",  // m  U+0A2E Gurmukhi Letter Ma
        "ਯ",  // y  U+0A2F Gurmukhi Letter Ya
        "ਰ",  // r  U+0A30 Gurmukhi Letter Ra
        "ਲ",  // l  U+0A32 Gurmukhi Letter La
        "ਵ",  // v  U+0A35 Gurmukhi Letter Va
        "ਸ",  // s  U+0A38 Gurmukhi Letter Sa
        "ਹ",  // h  U+0A39 Gurmukhi Letter Ha
        "ਲ਼",  // ḷ  U+0A32 U+0A3C Gurmukhi Letter La, Gurmukhi Sign Nukta
    }},
    .niggahita = "ਂ",  // U+0A02 Gurmukhi Sign Bindi
    .joiner = "੍",  // U+0A4D Gurmukhi Sign Virama
    .dead = "੍",  // U+0A4D Gurmukhi Sign Virama
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = kGurmukhiVariants,
    .font = "Noto Sans Gurmukhi",
    .language = "pa-IN",
    .complexScript = true,
};

// Gujarati. The letters at the places the Unicode chart gives each (the blocks keep the order of
// ISCII, so each Pali letter is at the same offset in every one); clusters with the
// virama, as the Sixth Council edition's reader writes Pali in the script.
constexpr ScriptTable kGujarati{
    .name = "gujarati",
    .displayName = "Gujarati",
    .description = "Pali in Gujarati (ḷa as ળ)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"અ", ""},  // a  U+0A85 / (none)
        {"આ", "ા"},  // ā  U+0A86 / U+0ABE
        {"ઇ", "િ"},  // i  U+0A87 / U+0ABF
        {"ઈ", "ી"},  // ī  U+0A88 / U+0AC0
        {"ઉ", "ુ"},  // u  U+0A89 / U+0AC1
        {"ઊ", "ૂ"},  // ū  U+0A8A / U+0AC2
        {"એ", "ે"},  // e  U+0A8F / U+0AC7
        {"ઓ", "ો"},  // o  U+0A93 / U+0ACB
    }},
    .consonants = {{
        "ક",  // k  U+0A95 Gujarati Letter Ka
        "ખ",  // kh  U+0A96 Gujarati Letter Kha
        "ગ",  // g  U+0A97 Gujarati Letter Ga
        "ઘ",  // gh  U+0A98 Gujarati Letter Gha
        "ઙ",  // ṅ  U+0A99 Gujarati Letter Nga
        "ચ",  // c  U+0A9A Gujarati Letter Ca
        "છ",  // ch  U+0A9B Gujarati Letter Cha
        "જ",  // j  U+0A9C Gujarati Letter Ja
        "ઝ",  // jh  U+0A9D Gujarati Letter Jha
        "ઞ",  // ñ  U+0A9E Gujarati Letter Nya
        "ટ",  // ṭ  U+0A9F Gujarati Letter Tta
        "ઠ",  // ṭh  U+0AA0 Gujarati Letter Ttha
        "ડ",  // ḍ  U+0AA1 Gujarati Letter Dda
        "ઢ",  // ḍh  U+0AA2 Gujarati Letter Ddha
        "ણ",  // ṇ  U+0AA3 Gujarati Letter Nna
        "ત",  // t  U+0AA4 Gujarati Letter Ta
        "થ",  // th  U+0AA5 Gujarati Letter Tha
        "દ",  // d  U+0AA6 Gujarati Letter Da
        "ધ",  // dh  U+0AA7 Gujarati Letter Dha
        "ન",  // n  U+0AA8 Gujarati Letter Na
        "પ",  // p  U+0AAA Gujarati Letter Pa
        "ફ",  // ph  U+0AAB Gujarati Letter Pha
        "બ",  // b  U+0AAC Gujarati Letter Ba
        "ભ",  // bh  U+0AAD Gujarati Letter Bha
        "મ",  // m  U+0AAE Gujarati Letter Ma
        "ય",  // y  U+0AAF Gujarati Letter Ya
        "ર",  // r  U+0AB0 Gujarati Letter Ra
        "લ",  // l  U+0AB2 Gujarati Letter La
        "વ",  // v  U+0AB5 Gujarati Letter Va
        "સ",  // s  U+0AB8 Gujarati Letter Sa
        "હ",  // h  U+0AB9 Gujarati Letter Ha
        "ળ",  // ḷ  U+0AB3 Gujarati Letter Lla
    }},
    .niggahita = "ં",  // U+0A82 Gujarati Sign Anusvara
    .joiner = "્",  // U+0ACD Gujarati Sign Virama
    .dead = "્",  // U+0ACD Gujarati Sign Virama
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = {},
    .font = "Noto Sans Gujarati",
    .language = "gu-IN",
    .complexScript = true,
};

// Telugu. The letters at the places the Unicode chart gives each (the blocks keep the order of
// ISCII, so each Pali letter is at the same offset in every one); clusters with the
// virama, as the Sixth Council edition's reader writes Pali in the script.
// Pali's e and o are long: ఏ ే and ఓ ో; the short ఎ ె and ఒ ొ read as them too.
constexpr ScriptVariant kTeluguVariants[] = {
    {"ఎ", ScriptVariant::independent, U"e"},  // U+0C0E Telugu Letter E
    {"ఒ", ScriptVariant::independent, U"o"},  // U+0C12 Telugu Letter O
    {"ె", ScriptVariant::sign, U"e"},  // U+0C46 Telugu Vowel Sign E
    {"ొ", ScriptVariant::sign, U"o"},  // U+0C4A Telugu Vowel Sign O
};
constexpr ScriptTable kTelugu{
    .name = "telugu",
    .displayName = "Telugu",
    .description = "Pali in Telugu (e, o as the long ఏ, ఓ; ḷa as ళ)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"అ", ""},  // a  U+0C05 / (none)
        {"ఆ", "ా"},  // ā  U+0C06 / U+0C3E
        {"ఇ", "ి"},  // i  U+0C07 / U+0C3F
        {"ఈ", "ీ"},  // ī  U+0C08 / U+0C40
        {"ఉ", "ు"},  // u  U+0C09 / U+0C41
        {"ఊ", "ూ"},  // ū  U+0C0A / U+0C42
        {"ఏ", "ే"},  // e  U+0C0F / U+0C47
        {"ఓ", "ో"},  // o  U+0C13 / U+0C4B
    }},
    .consonants = {{
        "క",  // k  U+0C15 Telugu Letter Ka
        "ఖ",  // kh  U+0C16 Telugu Letter Kha
        "గ",  // g  U+0C17 Telugu Letter Ga
        "ఘ",  // gh  U+0C18 Telugu Letter Gha
        "ఙ",  // ṅ  U+0C19 Telugu Letter Nga
        "చ",  // c  U+0C1A Telugu Letter Ca
        "ఛ",  // ch  U+0C1B Telugu Letter Cha
        "జ",  // j  U+0C1C Telugu Letter Ja
        "ఝ",  // jh  U+0C1D Telugu Letter Jha
        "ఞ",  // ñ  U+0C1E Telugu Letter Nya
        "ట",  // ṭ  U+0C1F Telugu Letter Tta
        "ఠ",  // ṭh  U+0C20 Telugu Letter Ttha
        "డ",  // ḍ  U+0C21 Telugu Letter Dda
        "ఢ",  // ḍh  U+0C22 Telugu Letter Ddha
        "ణ",  // ṇ  U+0C23 Telugu Letter Nna
        "త",  // t  U+0C24 Telugu Letter Ta
        "థ",  // th  U+0C25 Telugu Letter Tha
        "ద",  // d  U+0C26 Telugu Letter Da
        "ధ",  // dh  U+0C27 Telugu Letter Dha
        "న",  // n  U+0C28 Telugu Letter Na
        "ప",  // p  U+0C2A Telugu Letter Pa
        "ఫ",  // ph  U+0C2B Telugu Letter Pha
        "బ",  // b  U+0C2C Telugu Letter Ba
        "భ",  // bh  U+0C2D Telugu Letter Bha
        "మ",  // m  U+0C2E Telugu Letter Ma
        "య",  // y  U+0C2F Telugu Letter Ya
        "ర",  // r  U+0C30 Telugu Letter Ra
        "ల",  // l  U+0C32 Telugu Letter La
        "వ",  // v  U+0C35 Telugu Letter Va
        "స",  // s  U+0C38 Telugu Letter Sa
        "హ",  // h  U+0C39 Telugu Letter Ha
        "ళ",  // ḷ  U+0C33 Telugu Letter Lla
    }},
    .niggahita = "ం",  // U+0C02 Telugu Sign Anusvara
    .joiner = "్",  // U+0C4D Telugu Sign Virama
    .dead = "్",  // U+0C4D Telugu Sign Virama
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = kTeluguVariants,
    .font = "Noto Sans Telugu",
    .language = "te-IN",
    .complexScript = true,
};

// Kannada. The letters at the places the Unicode chart gives each (the blocks keep the order of
// ISCII, so each Pali letter is at the same offset in every one); clusters with the
// virama, as the Sixth Council edition's reader writes Pali in the script.
// Pali's e and o are long: ಏ ೇ and ಓ ೋ; the short ಎ ೆ and ಒ ೊ read as them too.
constexpr ScriptVariant kKannadaVariants[] = {
    {"ಎ", ScriptVariant::independent, U"e"},  // U+0C8E Kannada Letter E
    {"ಒ", ScriptVariant::independent, U"o"},  // U+0C92 Kannada Letter O
    {"ೆ", ScriptVariant::sign, U"e"},  // U+0CC6 Kannada Vowel Sign E
    {"ೊ", ScriptVariant::sign, U"o"},  // U+0CCA Kannada Vowel Sign O
};
constexpr ScriptTable kKannada{
    .name = "kannada",
    .displayName = "Kannada",
    .description = "Pali in Kannada (e, o as the long ಏ, ಓ; ḷa as ಳ)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"ಅ", ""},  // a  U+0C85 / (none)
        {"ಆ", "ಾ"},  // ā  U+0C86 / U+0CBE
        {"ಇ", "ಿ"},  // i  U+0C87 / U+0CBF
        {"ಈ", "ೀ"},  // ī  U+0C88 / U+0CC0
        {"ಉ", "ು"},  // u  U+0C89 / U+0CC1
        {"ಊ", "ೂ"},  // ū  U+0C8A / U+0CC2
        {"ಏ", "ೇ"},  // e  U+0C8F / U+0CC7
        {"ಓ", "ೋ"},  // o  U+0C93 / U+0CCB
    }},
    .consonants = {{
        "ಕ",  // k  U+0C95 Kannada Letter Ka
        "ಖ",  // kh  U+0C96 Kannada Letter Kha
        "ಗ",  // g  U+0C97 Kannada Letter Ga
        "ಘ",  // gh  U+0C98 Kannada Letter Gha
        "ಙ",  // ṅ  U+0C99 Kannada Letter Nga
        "ಚ",  // c  U+0C9A Kannada Letter Ca
        "ಛ",  // ch  U+0C9B Kannada Letter Cha
        "ಜ",  // j  U+0C9C Kannada Letter Ja
        "ಝ",  // jh  U+0C9D Kannada Letter Jha
        "ಞ",  // ñ  U+0C9E Kannada Letter Nya
        "ಟ",  // ṭ  U+0C9F Kannada Letter Tta
        "ಠ",  // ṭh  U+0CA0 Kannada Letter Ttha
        "ಡ",  // ḍ  U+0CA1 Kannada Letter Dda
        "ಢ",  // ḍh  U+0CA2 Kannada Letter Ddha
        "ಣ",  // ṇ  U+0CA3 Kannada Letter Nna
        "ತ",  // t  U+0CA4 Kannada Letter Ta
        "ಥ",  // th  U+0CA5 Kannada Letter Tha
        "ದ",  // d  U+0CA6 Kannada Letter Da
        "ಧ",  // dh  U+0CA7 Kannada Letter Dha
        "ನ",  // n  U+0CA8 Kannada Letter Na
        "ಪ",  // p  U+0CAA Kannada Letter Pa
        "ಫ",  // ph  U+0CAB Kannada Letter Pha
        "ಬ",  // b  U+0CAC Kannada Letter Ba
        "ಭ",  // bh  U+0CAD Kannada Letter Bha
        "ಮ",  // m  U+0CAE Kannada Letter Ma
        "ಯ",  // y  U+0CAF Kannada Letter Ya
        "ರ",  // r  U+0CB0 Kannada Letter Ra
        "ಲ",  // l  U+0CB2 Kannada Letter La
        "ವ",  // v  U+0CB5 Kannada Letter Va
        "ಸ",  // s  U+0CB8 Kannada Letter Sa
        "ಹ",  // h  U+0CB9 Kannada Letter Ha
        "ಳ",  // ḷ  U+0CB3 Kannada Letter Lla
    }},
    .niggahita = "ಂ",  // U+0C82 Kannada Sign Anusvara
    .joiner = "್",  // U+0CCD Kannada Sign Virama
    .dead = "್",  // U+0CCD Kannada Sign Virama
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = kKannadaVariants,
    .font = "Noto Sans Kannada",
    .language = "kn-IN",
    .complexScript = true,
};

// Malayalam. The letters at the places the Unicode chart gives each (the blocks keep the order of
// ISCII, so each Pali letter is at the same offset in every one); clusters with the
// virama, as the Sixth Council edition's reader writes Pali in the script.
// Pali's e and o are long: ഏ േ and ഓ ോ; the short എ െ and ഒ ൊ read as them too, and so do the
// chillus (a consonant with no vowel, as Malayalam writes it: തൺഹാ taṇhā).
constexpr ScriptVariant kMalayalamVariants[] = {
    {"എ", ScriptVariant::independent, U"e"},  // U+0D0E Malayalam Letter E
    {"ഒ", ScriptVariant::independent, U"o"},  // U+0D12 Malayalam Letter O
    {"െ", ScriptVariant::sign, U"e"},  // U+0D46 Malayalam Vowel Sign E
    {"ൊ", ScriptVariant::sign, U"o"},  // U+0D4A Malayalam Vowel Sign O
    {"ൺ", ScriptVariant::deadConsonant, U"ṇ"},  // U+0D7A Malayalam Letter Chillu Nn
    {"ൻ", ScriptVariant::deadConsonant, U"n"},  // U+0D7B Malayalam Letter Chillu N
    {"ർ", ScriptVariant::deadConsonant, U"r"},  // U+0D7C Malayalam Letter Chillu Rr
    {"ൽ", ScriptVariant::deadConsonant, U"l"},  // U+0D7D Malayalam Letter Chillu L
    {"ൾ", ScriptVariant::deadConsonant, U"ḷ"},  // U+0D7E Malayalam Letter Chillu Ll
    {"ൿ", ScriptVariant::deadConsonant, U"k"},  // U+0D7F Malayalam Letter Chillu K
};
constexpr ScriptTable kMalayalam{
    .name = "malayalam",
    .displayName = "Malayalam",
    .description = "Pali in Malayalam (e, o as the long ഏ, ഓ; ḷa as ള)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"അ", ""},  // a  U+0D05 / (none)
        {"ആ", "ാ"},  // ā  U+0D06 / U+0D3E
        {"ഇ", "ി"},  // i  U+0D07 / U+0D3F
        {"ഈ", "ീ"},  // ī  U+0D08 / U+0D40
        {"ഉ", "ു"},  // u  U+0D09 / U+0D41
        {"ഊ", "ൂ"},  // ū  U+0D0A / U+0D42
        {"ഏ", "േ"},  // e  U+0D0F / U+0D47
        {"ഓ", "ോ"},  // o  U+0D13 / U+0D4B
    }},
    .consonants = {{
        "ക",  // k  U+0D15 Malayalam Letter Ka
        "ഖ",  // kh  U+0D16 Malayalam Letter Kha
        "ഗ",  // g  U+0D17 Malayalam Letter Ga
        "ഘ",  // gh  U+0D18 Malayalam Letter Gha
        "ങ",  // ṅ  U+0D19 Malayalam Letter Nga
        "ച",  // c  U+0D1A Malayalam Letter Ca
        "ഛ",  // ch  U+0D1B Malayalam Letter Cha
        "ജ",  // j  U+0D1C Malayalam Letter Ja
        "ഝ",  // jh  U+0D1D Malayalam Letter Jha
        "ഞ",  // ñ  U+0D1E Malayalam Letter Nya
        "ട",  // ṭ  U+0D1F Malayalam Letter Tta
        "ഠ",  // ṭh  U+0D20 Malayalam Letter Ttha
        "ഡ",  // ḍ  U+0D21 Malayalam Letter Dda
        "ഢ",  // ḍh  U+0D22 Malayalam Letter Ddha
        "ണ",  // ṇ  U+0D23 Malayalam Letter Nna
        "ത",  // t  U+0D24 Malayalam Letter Ta
        "ഥ",  // th  U+0D25 Malayalam Letter Tha
        "ദ",  // d  U+0D26 Malayalam Letter Da
        "ധ",  // dh  U+0D27 Malayalam Letter Dha
        "ന",  // n  U+0D28 Malayalam Letter Na
        "പ",  // p  U+0D2A Malayalam Letter Pa
        "ഫ",  // ph  U+0D2B Malayalam Letter Pha
        "ബ",  // b  U+0D2C Malayalam Letter Ba
        "ഭ",  // bh  U+0D2D Malayalam Letter Bha
        "മ",  // m  U+0D2E Malayalam Letter Ma
        "യ",  // y  U+0D2F Malayalam Letter Ya
        "ര",  // r  U+0D30 Malayalam Letter Ra
        "ല",  // l  U+0D32 Malayalam Letter La
        "വ",  // v  U+0D35 Malayalam Letter Va
        "സ",  // s  U+0D38 Malayalam Letter Sa
        "ഹ",  // h  U+0D39 Malayalam Letter Ha
        "ള",  // ḷ  U+0D33 Malayalam Letter Lla
    }},
    .niggahita = "ം",  // U+0D02 Malayalam Sign Anusvara
    .joiner = "്",  // U+0D4D Malayalam Sign Virama
    .dead = "്",  // U+0D4D Malayalam Sign Virama
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = kMalayalamVariants,
    .font = "Noto Sans Malayalam",
    .language = "ml-IN",
    .complexScript = true,
};

// Sinhala. The Buddha Jayanti Tripitaka's letters: e and o are the signs ෙ and ො and the letters එ and
// ඔ (Pali has no short e or o to tell apart); clusters with al-lakuna ්, joined by ZWJ as
// --sinhala-zwj says, by default only in yansaya and rakaransaya (්‍ය, ්‍ර), as that edition
// joins them. The long ේ ෝ ඒ ඕ, and clusters with the ZWJ before or after the al-lakuna, a ZWNJ
// after it, or neither, read too.
constexpr ScriptVariant kSinhalaVariants[] = {
    {"්\u200D", ScriptVariant::joiner, U""},  // U+0DCA U+200D Sinhala Sign Al-Lakuna, Zero Width Joiner
    {"\u200D්", ScriptVariant::joiner, U""},  // U+200D U+0DCA Zero Width Joiner, Sinhala Sign Al-Lakuna
    {"ේ", ScriptVariant::sign, U"e"},  // U+0DDA Sinhala Vowel Sign Diga Kombuva
    {"ෝ", ScriptVariant::sign, U"o"},  // U+0DDD Sinhala Vowel Sign Kombuva Haa Diga Aela-Pilla
    {"ඒ", ScriptVariant::independent, U"e"},  // U+0D92 Sinhala Letter Eeyanna
    {"ඕ", ScriptVariant::independent, U"o"},  // U+0D95 Sinhala Letter Ooyanna
};
constexpr ScriptTable kSinhala{
    .name = "sinhala",
    .displayName = "Sinhala",
    .description = "Pali in Sinhala (Buddha Jayanti: e, o as ෙ, ො; ZWJ in ්‍ය, ්‍ර, by --sinhala-zwj)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"අ", ""},  // a  U+0D85 / (none)
        {"ආ", "ා"},  // ā  U+0D86 / U+0DCF
        {"ඉ", "ි"},  // i  U+0D89 / U+0DD2
        {"ඊ", "ී"},  // ī  U+0D8A / U+0DD3
        {"උ", "ු"},  // u  U+0D8B / U+0DD4
        {"ඌ", "ූ"},  // ū  U+0D8C / U+0DD6
        {"එ", "ෙ"},  // e  U+0D91 / U+0DD9
        {"ඔ", "ො"},  // o  U+0D94 / U+0DDC
    }},
    .consonants = {{
        "ක",  // k  U+0D9A Sinhala Letter Alpapraana Kayanna
        "ඛ",  // kh  U+0D9B Sinhala Letter Mahaapraana Kayanna
        "ග",  // g  U+0D9C Sinhala Letter Alpapraana Gayanna
        "ඝ",  // gh  U+0D9D Sinhala Letter Mahaapraana Gayanna
        "ඞ",  // ṅ  U+0D9E Sinhala Letter Kantaja Naasikyaya
        "ච",  // c  U+0DA0 Sinhala Letter Alpapraana Cayanna
        "ඡ",  // ch  U+0DA1 Sinhala Letter Mahaapraana Cayanna
        "ජ",  // j  U+0DA2 Sinhala Letter Alpapraana Jayanna
        "ඣ",  // jh  U+0DA3 Sinhala Letter Mahaapraana Jayanna
        "ඤ",  // ñ  U+0DA4 Sinhala Letter Taaluja Naasikyaya
        "ට",  // ṭ  U+0DA7 Sinhala Letter Alpapraana Ttayanna
        "ඨ",  // ṭh  U+0DA8 Sinhala Letter Mahaapraana Ttayanna
        "ඩ",  // ḍ  U+0DA9 Sinhala Letter Alpapraana Ddayanna
        "ඪ",  // ḍh  U+0DAA Sinhala Letter Mahaapraana Ddayanna
        "ණ",  // ṇ  U+0DAB Sinhala Letter Muurdhaja Nayanna
        "ත",  // t  U+0DAD Sinhala Letter Alpapraana Tayanna
        "ථ",  // th  U+0DAE Sinhala Letter Mahaapraana Tayanna
        "ද",  // d  U+0DAF Sinhala Letter Alpapraana Dayanna
        "ධ",  // dh  U+0DB0 Sinhala Letter Mahaapraana Dayanna
        "න",  // n  U+0DB1 Sinhala Letter Dantaja Nayanna
        "ප",  // p  U+0DB4 Sinhala Letter Alpapraana Payanna
        "ඵ",  // ph  U+0DB5 Sinhala Letter Mahaapraana Payanna
        "බ",  // b  U+0DB6 Sinhala Letter Alpapraana Bayanna
        "භ",  // bh  U+0DB7 Sinhala Letter Mahaapraana Bayanna
        "ම",  // m  U+0DB8 Sinhala Letter Mayanna
        "ය",  // y  U+0DBA Sinhala Letter Yayanna
        "ර",  // r  U+0DBB Sinhala Letter Rayanna
        "ල",  // l  U+0DBD Sinhala Letter Dantaja Layanna
        "ව",  // v  U+0DC0 Sinhala Letter Vayanna
        "ස",  // s  U+0DC3 Sinhala Letter Dantaja Sayanna
        "හ",  // h  U+0DC4 Sinhala Letter Hayanna
        "ළ",  // ḷ  U+0DC5 Sinhala Letter Muurdhaja Layanna
    }},
    .niggahita = "ං",  // U+0D82 Sinhala Sign Anusvaraya
    .joiner = "්",  // U+0DCA Sinhala Sign Al-Lakuna
    .dead = "්",  // U+0DCA Sinhala Sign Al-Lakuna
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = kSinhalaVariants,
    .font = "Noto Sans Sinhala",
    .language = "si-LK",
    .complexScript = true,
};

// Myanmar. The Sixth Council (Chaṭṭha Saṅgāyana) edition's Burmese letters: clusters stacked with
// U+1039; ṅ before a consonant as kinzi (င်္); ss as ဿ; ñña as ည; ā as the tall ါ (and o as
// ေါ) after ခ ဂ င ဒ ပ ဝ, where the round ာ would be taken for another letter, under a stacked
// cluster after its upper consonant (ဗုဒ္ဓေါ, but ဆန္ဒာ), as the paritta books have it; y r v h after a
// consonant as the medials ျ ြ ွ ှ (kya ကျ, dvā ဒွါ, mha မှ), yy too (ayya အယျ). A consonant
// with no vowel at a word's end gets the asat ်. Clusters written with the visible asat
// instead of stacking read too.
constexpr ScriptVariant kMyanmarVariants[] = {
    {"်", ScriptVariant::joiner, U""},  // U+103A Myanmar Sign Asat
    {"်္", ScriptVariant::joiner, U""},  // U+103A U+1039 Myanmar Sign Asat, Myanmar Sign Virama
    {"င်္", ScriptVariant::deadConsonant, U"ṅ"},  // U+1004 U+103A U+1039 Myanmar Letter Nga, Myanmar Sign Asat, Myanmar Sign Virama
    {"ဿ", ScriptVariant::consonant, U"ss"},  // U+103F Myanmar Letter Great Sa
    {"ည", ScriptVariant::consonant, U"ññ"},  // U+100A Myanmar Letter Nnya
    {"ါ", ScriptVariant::sign, U"ā"},  // U+102B Myanmar Vowel Sign Tall Aa
    {"ေါ", ScriptVariant::sign, U"o"},  // U+1031 U+102B Myanmar Vowel Sign E, Myanmar Vowel Sign Tall Aa
    {"အိ", ScriptVariant::independent, U"i"},  // U+1021 U+102D Myanmar Letter A, Myanmar Vowel Sign I
    {"အု", ScriptVariant::independent, U"u"},  // U+1021 U+102F Myanmar Letter A, Myanmar Vowel Sign U
};
constexpr ScriptTable kMyanmar{
    .name = "myanmar",
    .displayName = "Myanmar",
    .description = "Pali in Myanmar (Sixth Council: stacked clusters, kinzi, ဿ, ည, tall ါ, medials)",
    .model = ScriptModel::myanmar,
    .vowels = {{
        {"အ", ""},  // a  U+1021 / (none)
        {"အာ", "ာ"},  // ā  U+1021 U+102C / U+102C
        {"ဣ", "ိ"},  // i  U+1023 / U+102D
        {"ဤ", "ီ"},  // ī  U+1024 / U+102E
        {"ဥ", "ု"},  // u  U+1025 / U+102F
        {"ဦ", "ူ"},  // ū  U+1026 / U+1030
        {"ဧ", "ေ"},  // e  U+1027 / U+1031
        {"ဩ", "ော"},  // o  U+1029 / U+1031 U+102C
    }},
    .consonants = {{
        "က",  // k  U+1000 Myanmar Letter Ka
        "ခ",  // kh  U+1001 Myanmar Letter Kha
        "ဂ",  // g  U+1002 Myanmar Letter Ga
        "ဃ",  // gh  U+1003 Myanmar Letter Gha
        "င",  // ṅ  U+1004 Myanmar Letter Nga
        "စ",  // c  U+1005 Myanmar Letter Ca
        "ဆ",  // ch  U+1006 Myanmar Letter Cha
        "ဇ",  // j  U+1007 Myanmar Letter Ja
        "ဈ",  // jh  U+1008 Myanmar Letter Jha
        "ဉ",  // ñ  U+1009 Myanmar Letter Nya
        "ဋ",  // ṭ  U+100B Myanmar Letter Tta
        "ဌ",  // ṭh  U+100C Myanmar Letter Ttha
        "ဍ",  // ḍ  U+100D Myanmar Letter Dda
        "ဎ",  // ḍh  U+100E Myanmar Letter Ddha
        "ဏ",  // ṇ  U+100F Myanmar Letter Nna
        "တ",  // t  U+1010 Myanmar Letter Ta
        "ထ",  // th  U+1011 Myanmar Letter Tha
        "ဒ",  // d  U+1012 Myanmar Letter Da
        "ဓ",  // dh  U+1013 Myanmar Letter Dha
        "န",  // n  U+1014 Myanmar Letter Na
        "ပ",  // p  U+1015 Myanmar Letter Pa
        "ဖ",  // ph  U+1016 Myanmar Letter Pha
        "ဗ",  // b  U+1017 Myanmar Letter Ba
        "ဘ",  // bh  U+1018 Myanmar Letter Bha
        "မ",  // m  U+1019 Myanmar Letter Ma
        "ယ",  // y  U+101A Myanmar Letter Ya
        "ရ",  // r  U+101B Myanmar Letter Ra
        "လ",  // l  U+101C Myanmar Letter La
        "ဝ",  // v  U+101D Myanmar Letter Wa
        "သ",  // s  U+101E Myanmar Letter Sa
        "ဟ",  // h  U+101F Myanmar Letter Ha
        "ဠ",  // ḷ  U+1020 Myanmar Letter Lla
    }},
    .niggahita = "ံ",  // U+1036 Myanmar Sign Anusvara
    .joiner = "္",  // U+1039 Myanmar Sign Virama
    .dead = "်",  // U+103A Myanmar Sign Asat
    .joinedForms = {{
        "",  // k  (none)
        "",  // kh  (none)
        "",  // g  (none)
        "",  // gh  (none)
        "",  // ṅ  (none)
        "",  // c  (none)
        "",  // ch  (none)
        "",  // j  (none)
        "",  // jh  (none)
        "",  // ñ  (none)
        "",  // ṭ  (none)
        "",  // ṭh  (none)
        "",  // ḍ  (none)
        "",  // ḍh  (none)
        "",  // ṇ  (none)
        "",  // t  (none)
        "",  // th  (none)
        "",  // d  (none)
        "",  // dh  (none)
        "",  // n  (none)
        "",  // p  (none)
        "",  // ph  (none)
        "",  // b  (none)
        "",  // bh  (none)
        "",  // m  (none)
        "ျ",  // y  U+103B Myanmar Consonant Sign Medial Ya
        "ြ",  // r  U+103C Myanmar Consonant Sign Medial Ra
        "",  // l  (none)
        "ွ",  // v  U+103D Myanmar Consonant Sign Medial Wa
        "",  // s  (none)
        "ှ",  // h  U+103E Myanmar Consonant Sign Medial Ha
        "",  // ḷ  (none)
    }},
    .carrier = "အ",  // U+1021 Myanmar Letter A
    .vowelsBefore = false,
    .variants = kMyanmarVariants,
    .font = "Noto Sans Myanmar",
    .language = "my-MM",
    .complexScript = true,
};

// Thai. The Thai Pali of the Royal Thai Tipiṭaka (Siam Raṭṭha) edition and the data set of tests/: a
// consonant with no vowel gets the phinthu ฺ, ṃ is the nikhahit ํ, iṃ after a consonant ึ (ธมฺมึ,
// as the Thai Dhammapadaṭṭhakathā and other Thai Pali books write it), e and o are เ and โ
// written before the consonant they follow, the last of a cluster (sneha สฺเนห), but before a
// cluster of two whose second is ว or ร (เทฺว, นิโคฺรธ, as that book has them), an independent
// vowel is อ with the vowel, and no tone marks. The tail-less ญ and ฐ that Thai Pali fonts put
// in the private use area (U+F70F, U+F700), and ิํ for iṃ, read too.
constexpr ScriptVariant kThaiVariants[] = {
    {"\uF70F", ScriptVariant::consonant, U"ñ"},  // U+F70F Private Use
    {"\uF700", ScriptVariant::consonant, U"ṭh"},  // U+F700 Private Use
    {"ึ", ScriptVariant::sign, U"iṃ"},  // U+0E36 Thai Character Sara Ue
};
constexpr ScriptTable kThai{
    .name = "thai",
    .displayName = "Thai",
    .description = "Pali in Thai (phinthu ฺ, nikhahit ํ, iṃ as ึ, no tone marks)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"อ", ""},  // a  U+0E2D / (none)
        {"อา", "า"},  // ā  U+0E2D U+0E32 / U+0E32
        {"อิ", "ิ"},  // i  U+0E2D U+0E34 / U+0E34
        {"อี", "ี"},  // ī  U+0E2D U+0E35 / U+0E35
        {"อุ", "ุ"},  // u  U+0E2D U+0E38 / U+0E38
        {"อู", "ู"},  // ū  U+0E2D U+0E39 / U+0E39
        {"เอ", "เ"},  // e  U+0E40 U+0E2D / U+0E40
        {"โอ", "โ"},  // o  U+0E42 U+0E2D / U+0E42
    }},
    .consonants = {{
        "ก",  // k  U+0E01 Thai Character Ko Kai
        "ข",  // kh  U+0E02 Thai Character Kho Khai
        "ค",  // g  U+0E04 Thai Character Kho Khwai
        "ฆ",  // gh  U+0E06 Thai Character Kho Rakhang
        "ง",  // ṅ  U+0E07 Thai Character Ngo Ngu
        "จ",  // c  U+0E08 Thai Character Cho Chan
        "ฉ",  // ch  U+0E09 Thai Character Cho Ching
        "ช",  // j  U+0E0A Thai Character Cho Chang
        "ฌ",  // jh  U+0E0C Thai Character Cho Choe
        "ญ",  // ñ  U+0E0D Thai Character Yo Ying
        "ฏ",  // ṭ  U+0E0F Thai Character To Patak
        "ฐ",  // ṭh  U+0E10 Thai Character Tho Than
        "ฑ",  // ḍ  U+0E11 Thai Character Tho Nangmontho
        "ฒ",  // ḍh  U+0E12 Thai Character Tho Phuthao
        "ณ",  // ṇ  U+0E13 Thai Character No Nen
        "ต",  // t  U+0E15 Thai Character To Tao
        "ถ",  // th  U+0E16 Thai Character Tho Thung
        "ท",  // d  U+0E17 Thai Character Tho Thahan
        "ธ",  // dh  U+0E18 Thai Character Tho Thong
        "น",  // n  U+0E19 Thai Character No Nu
        "ป",  // p  U+0E1B Thai Character Po Pla
        "ผ",  // ph  U+0E1C Thai Character Pho Phung
        "พ",  // b  U+0E1E Thai Character Pho Phan
        "ภ",  // bh  U+0E20 Thai Character Pho Samphao
        "ม",  // m  U+0E21 Thai Character Mo Ma
        "ย",  // y  U+0E22 Thai Character Yo Yak
        "ร",  // r  U+0E23 Thai Character Ro Rua
        "ล",  // l  U+0E25 Thai Character Lo Ling
        "ว",  // v  U+0E27 Thai Character Wo Waen
        "ส",  // s  U+0E2A Thai Character So Sua
        "ห",  // h  U+0E2B Thai Character Ho Hip
        "ฬ",  // ḷ  U+0E2C Thai Character Lo Chula
    }},
    .niggahita = "ํ",  // U+0E4D Thai Character Nikhahit
    .joiner = "ฺ",  // U+0E3A Thai Character Phinthu
    .dead = "ฺ",  // U+0E3A Thai Character Phinthu
    .joinedForms = {},
    .carrier = "อ",  // U+0E2D Thai Character O Ang
    .vowelsBefore = true,
    .variants = kThaiVariants,
    .font = "Noto Sans Thai",
    .language = "th-TH",
    .complexScript = true,
    .iNiggahita = "ึ",  // U+0E36 Thai Character Sara Ue
    .vowelBeforeClusterWith = U"vr",
};

// Lao. L2/17-106r (Pali in Lao, Unicode 12): the Pali letters ຆ ຉ ຌ ຎ ຏ ຐ ຑ ຒ ຓ ຘ ຠ ຬ and the
// virama ຺ (U+0EBA), written as Thai Pali is (the Lao block keeps the Thai block's order):
// ṃ ໍ, e and o ເ ໂ before their consonant, ອ for an independent vowel. ña is the Pali ຎ, and
// ya ຍ. The data set of tests/ fixes ຘ for dh, ຓ for ṇ, ຉ for ch. The font is Noto Looped Lao,
// the Noto Lao that has the Pali letters in Debian's fonts-noto-core.
constexpr ScriptTable kLao{
    .name = "lao",
    .displayName = "Lao",
    .description = "Pali in Lao (the Pali letters and virama ຺ of Unicode 12, L2/17-106r)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"ອ", ""},  // a  U+0EAD / (none)
        {"ອາ", "າ"},  // ā  U+0EAD U+0EB2 / U+0EB2
        {"ອິ", "ິ"},  // i  U+0EAD U+0EB4 / U+0EB4
        {"ອີ", "ີ"},  // ī  U+0EAD U+0EB5 / U+0EB5
        {"ອຸ", "ຸ"},  // u  U+0EAD U+0EB8 / U+0EB8
        {"ອູ", "ູ"},  // ū  U+0EAD U+0EB9 / U+0EB9
        {"ເອ", "ເ"},  // e  U+0EC0 U+0EAD / U+0EC0
        {"ໂອ", "ໂ"},  // o  U+0EC2 U+0EAD / U+0EC2
    }},
    .consonants = {{
        "ກ",  // k  U+0E81 Lao Letter Ko
        "ຂ",  // kh  U+0E82 Lao Letter Kho Sung
        "ຄ",  // g  U+0E84 Lao Letter Kho Tam
        "ຆ",  // gh  U+0E86 Lao Letter Pali Gha
        "ງ",  // ṅ  U+0E87 Lao Letter Ngo
        "ຈ",  // c  U+0E88 Lao Letter Co
        "ຉ",  // ch  U+0E89 Lao Letter Pali Cha
        "ຊ",  // j  U+0E8A Lao Letter So Tam
        "ຌ",  // jh  U+0E8C Lao Letter Pali Jha
        "ຎ",  // ñ  U+0E8E Lao Letter Pali Nya
        "ຏ",  // ṭ  U+0E8F Lao Letter Pali Tta
        "ຐ",  // ṭh  U+0E90 Lao Letter Pali Ttha
        "ຑ",  // ḍ  U+0E91 Lao Letter Pali Dda
        "ຒ",  // ḍh  U+0E92 Lao Letter Pali Ddha
        "ຓ",  // ṇ  U+0E93 Lao Letter Pali Nna
        "ຕ",  // t  U+0E95 Lao Letter To
        "ຖ",  // th  U+0E96 Lao Letter Tho Sung
        "ທ",  // d  U+0E97 Lao Letter Tho Tam
        "ຘ",  // dh  U+0E98 Lao Letter Pali Dha
        "ນ",  // n  U+0E99 Lao Letter No
        "ປ",  // p  U+0E9B Lao Letter Po
        "ຜ",  // ph  U+0E9C Lao Letter Pho Sung
        "ພ",  // b  U+0E9E Lao Letter Pho Tam
        "ຠ",  // bh  U+0EA0 Lao Letter Pali Bha
        "ມ",  // m  U+0EA1 Lao Letter Mo
        "ຍ",  // y  U+0E8D Lao Letter Nyo
        "ຣ",  // r  U+0EA3 Lao Letter Lo Ling
        "ລ",  // l  U+0EA5 Lao Letter Lo Loot
        "ວ",  // v  U+0EA7 Lao Letter Wo
        "ສ",  // s  U+0EAA Lao Letter So Sung
        "ຫ",  // h  U+0EAB Lao Letter Ho Sung
        "ຬ",  // ḷ  U+0EAC Lao Letter Pali Lla
    }},
    .niggahita = "ໍ",  // U+0ECD Lao Niggahita
    .joiner = "຺",  // U+0EBA Lao Sign Pali Virama
    .dead = "຺",  // U+0EBA Lao Sign Pali Virama
    .joinedForms = {},
    .carrier = "ອ",  // U+0EAD Lao Letter O
    .vowelsBefore = true,
    .variants = {},
    .font = "Noto Looped Lao",
    .language = "lo-LA",
    .complexScript = true,
};

// Khmer. The Khmer Tipiṭaka's letters: a cluster's second consonant under the first with the coeng ្
// (U+17D2), ṃ the nikahit ំ, a consonant with no vowel at a word's end the viriam ៑; the
// independent vowels ឥ ឦ ឧ ឩ ឯ ឱ, and អ with ā. ឹ, which Khmer Pali books have for iṃ, reads too.
constexpr ScriptVariant kKhmerVariants[] = {
    {"ឹ", ScriptVariant::sign, U"iṃ"},  // U+17B9 Khmer Vowel Sign Y
};
constexpr ScriptTable kKhmer{
    .name = "khmer",
    .displayName = "Khmer",
    .description = "Pali in Khmer (coeng ្ clusters, nikahit ំ)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"អ", ""},  // a  U+17A2 / (none)
        {"អា", "ា"},  // ā  U+17A2 U+17B6 / U+17B6
        {"ឥ", "ិ"},  // i  U+17A5 / U+17B7
        {"ឦ", "ី"},  // ī  U+17A6 / U+17B8
        {"ឧ", "ុ"},  // u  U+17A7 / U+17BB
        {"ឩ", "ូ"},  // ū  U+17A9 / U+17BC
        {"ឯ", "េ"},  // e  U+17AF / U+17C1
        {"ឱ", "ោ"},  // o  U+17B1 / U+17C4
    }},
    .consonants = {{
        "ក",  // k  U+1780 Khmer Letter Ka
        "ខ",  // kh  U+1781 Khmer Letter Kha
        "គ",  // g  U+1782 Khmer Letter Ko
        "ឃ",  // gh  U+1783 Khmer Letter Kho
        "ង",  // ṅ  U+1784 Khmer Letter Ngo
        "ច",  // c  U+1785 Khmer Letter Ca
        "ឆ",  // ch  U+1786 Khmer Letter Cha
        "ជ",  // j  U+1787 Khmer Letter Co
        "ឈ",  // jh  U+1788 Khmer Letter Cho
        "ញ",  // ñ  U+1789 Khmer Letter Nyo
        "ដ",  // ṭ  U+178A Khmer Letter Da
        "ឋ",  // ṭh  U+178B Khmer Letter Ttha
        "ឌ",  // ḍ  U+178C Khmer Letter Do
        "ឍ",  // ḍh  U+178D Khmer Letter Ttho
        "ណ",  // ṇ  U+178E Khmer Letter Nno
        "ត",  // t  U+178F Khmer Letter Ta
        "ថ",  // th  U+1790 Khmer Letter Tha
        "ទ",  // d  U+1791 Khmer Letter To
        "ធ",  // dh  U+1792 Khmer Letter Tho
        "ន",  // n  U+1793 Khmer Letter No
        "ប",  // p  U+1794 Khmer Letter Ba
        "ផ",  // ph  U+1795 Khmer Letter Pha
        "ព",  // b  U+1796 Khmer Letter Po
        "ភ",  // bh  U+1797 Khmer Letter Pho
        "ម",  // m  U+1798 Khmer Letter Mo
        "យ",  // y  U+1799 Khmer Letter Yo
        "រ",  // r  U+179A Khmer Letter Ro
        "ល",  // l  U+179B Khmer Letter Lo
        "វ",  // v  U+179C Khmer Letter Vo
        "ស",  // s  U+179F Khmer Letter Sa
        "ហ",  // h  U+17A0 Khmer Letter Ha
        "ឡ",  // ḷ  U+17A1 Khmer Letter La
    }},
    .niggahita = "ំ",  // U+17C6 Khmer Sign Nikahit
    .joiner = "្",  // U+17D2 Khmer Sign Coeng
    .dead = "៑",  // U+17D1 Khmer Sign Viriam
    .joinedForms = {},
    .carrier = "អ",  // U+17A2 Khmer Letter Qa
    .vowelsBefore = false,
    .variants = kKhmerVariants,
    .font = "Noto Sans Khmer",
    .language = "km-KH",
    .complexScript = true,
};

// Tai Tham. Tai Tham (Lanna, Dhamma script) as the Unicode chart and its proposal give Pali: the
// consonants in the Indic order of the block, a cluster joined with the sakot ᩠ (U+1A60), ṃ
// the mai kang ᩴ, vowel signs stored after their consonant. Where spellings differ, the printed
// Pali of Phaya Luang Maha Sena's "Learn fast to read Tham characters in Pali texts" (Buddhist
// Institute, 1943, p. 26: ᩋᨭᩛᨦ᩠ᨣᩥᨠᩣᩁᩦᨿᨸᨳᩮᩣ ... ᨾᩮᩣᨠ᩠ᨡᨸ᩠ᨸᩅᩮᩈᩣᨿ) settles it: o as ᩮᩣ; ṭh after a consonant
// as ᩛ (ᨭᩛ); ṅ before a consonant as ᨦ᩠ (ᨦ᩠ᨣ), not the mai kang lai ᩘ; the round ā ᩣ after
// every letter. ss as the great sa ᩔ (ᨲᩔ tassa) and r after a consonant as the medial ᩕ, which
// Tai Tham keeps for a cluster's later r (ᩁ under the sakot is a syllable's last). Read too:
// ᩰ for o, ᩘ for ṅ, the tall ā ᩤ, and ᩈ᩠ᩈ, ᩠ᩁ, ᩠ᨮ.
constexpr ScriptVariant kTaiThamVariants[] = {
    {"ᩤ", ScriptVariant::sign, U"ā"},  // U+1A64 Tai Tham Vowel Sign Tall Aa
    {"ᩰ", ScriptVariant::sign, U"o"},  // U+1A70 Tai Tham Vowel Sign O
    {"ᩘ", ScriptVariant::deadConsonant, U"ṅ"},  // U+1A58 Tai Tham Sign Mai Kang Lai
};
constexpr ScriptTable kTaiTham{
    .name = "tai-tham",
    .displayName = "Tai Tham",
    .description = "Pali in Tai Tham (Lanna; sakot ᩠ clusters, ᩔ, medial ᩕ, o as ᩮᩣ)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"ᩋ", ""},  // a  U+1A4B / (none)
        {"ᩋᩣ", "ᩣ"},  // ā  U+1A4B U+1A63 / U+1A63
        {"ᩍ", "ᩥ"},  // i  U+1A4D / U+1A65
        {"ᩎ", "ᩦ"},  // ī  U+1A4E / U+1A66
        {"ᩏ", "ᩩ"},  // u  U+1A4F / U+1A69
        {"ᩐ", "ᩪ"},  // ū  U+1A50 / U+1A6A
        {"ᩑ", "ᩮ"},  // e  U+1A51 / U+1A6E
        {"ᩒ", "ᩮᩣ"},  // o  U+1A52 / U+1A6E U+1A63
    }},
    .consonants = {{
        "ᨠ",  // k  U+1A20 Tai Tham Letter High Ka
        "ᨡ",  // kh  U+1A21 Tai Tham Letter High Kha
        "ᨣ",  // g  U+1A23 Tai Tham Letter Low Ka
        "ᨥ",  // gh  U+1A25 Tai Tham Letter Low Kha
        "ᨦ",  // ṅ  U+1A26 Tai Tham Letter Nga
        "ᨧ",  // c  U+1A27 Tai Tham Letter High Ca
        "ᨨ",  // ch  U+1A28 Tai Tham Letter High Cha
        "ᨩ",  // j  U+1A29 Tai Tham Letter Low Ca
        "ᨫ",  // jh  U+1A2B Tai Tham Letter Low Cha
        "ᨬ",  // ñ  U+1A2C Tai Tham Letter Nya
        "ᨭ",  // ṭ  U+1A2D Tai Tham Letter Rata
        "ᨮ",  // ṭh  U+1A2E Tai Tham Letter High Ratha
        "ᨯ",  // ḍ  U+1A2F Tai Tham Letter Da
        "ᨰ",  // ḍh  U+1A30 Tai Tham Letter Low Ratha
        "ᨱ",  // ṇ  U+1A31 Tai Tham Letter Rana
        "ᨲ",  // t  U+1A32 Tai Tham Letter High Ta
        "ᨳ",  // th  U+1A33 Tai Tham Letter High Tha
        "ᨴ",  // d  U+1A34 Tai Tham Letter Low Ta
        "ᨵ",  // dh  U+1A35 Tai Tham Letter Low Tha
        "ᨶ",  // n  U+1A36 Tai Tham Letter Na
        "ᨸ",  // p  U+1A38 Tai Tham Letter High Pa
        "ᨹ",  // ph  U+1A39 Tai Tham Letter High Pha
        "ᨻ",  // b  U+1A3B Tai Tham Letter Low Pa
        "ᨽ",  // bh  U+1A3D Tai Tham Letter Low Pha
        "ᨾ",  // m  U+1A3E Tai Tham Letter Ma
        "ᨿ",  // y  U+1A3F Tai Tham Letter Low Ya
        "ᩁ",  // r  U+1A41 Tai Tham Letter Ra
        "ᩃ",  // l  U+1A43 Tai Tham Letter La
        "ᩅ",  // v  U+1A45 Tai Tham Letter Wa
        "ᩈ",  // s  U+1A48 Tai Tham Letter High Sa
        "ᩉ",  // h  U+1A49 Tai Tham Letter High Ha
        "ᩊ",  // ḷ  U+1A4A Tai Tham Letter Lla
    }},
    .niggahita = "ᩴ",  // U+1A74 Tai Tham Sign Mai Kang
    .joiner = "᩠",  // U+1A60 Tai Tham Sign Sakot
    .dead = "᩠",  // U+1A60 Tai Tham Sign Sakot
    .joinedForms = {{
        "", "", "", "", "", "", "", "", "", "", "",
        "ᩛ",  // ṭh  U+1A5B Tai Tham Consonant Sign High Ratha Or Low Pa
        "", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "ᩕ",  // r  U+1A55 Tai Tham Consonant Sign Medial Ra
        "", "", "", "", "",
    }},
    .carrier = "ᩋ",  // U+1A4B Tai Tham Letter A
    .vowelsBefore = false,
    .variants = kTaiThamVariants,
    .font = "Noto Sans Tai Tham",
    .language = "nod-TH",
    .complexScript = true,
    .greatSa = "ᩔ",  // U+1A54 Tai Tham Letter Great Sa
};

// Tibetan. Tibetan as it writes Sanskrit and Pali (the Unicode chart's Sanskrit letters): a cluster's
// later consonants in their subjoined forms (U+0F90 on), gh jh ḍh dh bh as the letter with
// ྷ, which NFC keeps apart; c ch j jh as ཙ ཚ ཛ ཛྷ; ḷ, which Tibetan lacks, as ལ with ༹; ā ī
// ū with the a-chung ཱ; ṃ ཾ; the halanta ྄ on a consonant with no vowel at a word's end; the
// tsheg ་ between a word's syllables, a cluster belonging whole to the syllable before it
// (ཏསྶ་བྷ་ག་ཝ་ཏོ), as Tibetan writes Sanskrit mantras and Pali (པདྨེ).
constexpr ScriptVariant kTibetanVariants[] = {
    {"ྺ", ScriptVariant::joined, U"v"},  // U+0FBA Tibetan Subjoined Letter Fixed-Form Wa
    {"ྻ", ScriptVariant::joined, U"y"},  // U+0FBB Tibetan Subjoined Letter Fixed-Form Ya
    {"ྼ", ScriptVariant::joined, U"r"},  // U+0FBC Tibetan Subjoined Letter Fixed-Form Ra
};
constexpr ScriptTable kTibetan{
    .name = "tibetan",
    .displayName = "Tibetan",
    .description = "Pali in Tibetan (subjoined clusters, as Sanskrit is written)",
    .model = ScriptModel::subjoined,
    .vowels = {{
        {"ཨ", ""},  // a  U+0F68 / (none)
        {"ཨཱ", "ཱ"},  // ā  U+0F68 U+0F71 / U+0F71
        {"ཨི", "ི"},  // i  U+0F68 U+0F72 / U+0F72
        {"ཨཱི", "ཱི"},  // ī  U+0F68 U+0F71 U+0F72 / U+0F71 U+0F72
        {"ཨུ", "ུ"},  // u  U+0F68 U+0F74 / U+0F74
        {"ཨཱུ", "ཱུ"},  // ū  U+0F68 U+0F71 U+0F74 / U+0F71 U+0F74
        {"ཨེ", "ེ"},  // e  U+0F68 U+0F7A / U+0F7A
        {"ཨོ", "ོ"},  // o  U+0F68 U+0F7C / U+0F7C
    }},
    .consonants = {{
        "ཀ",  // k  U+0F40 Tibetan Letter Ka
        "ཁ",  // kh  U+0F41 Tibetan Letter Kha
        "ག",  // g  U+0F42 Tibetan Letter Ga
        "གྷ",  // gh  U+0F42 U+0FB7 Tibetan Letter Ga, Tibetan Subjoined Letter Ha
        "ང",  // ṅ  U+0F44 Tibetan Letter Nga
        "ཙ",  // c  U+0F59 Tibetan Letter Tsa
        "ཚ",  // ch  U+0F5A Tibetan Letter Tsha
        "ཛ",  // j  U+0F5B Tibetan Letter Dza
        "ཛྷ",  // jh  U+0F5B U+0FB7 Tibetan Letter Dza, Tibetan Subjoined Letter Ha
        "ཉ",  // ñ  U+0F49 Tibetan Letter Nya
        "ཊ",  // ṭ  U+0F4A Tibetan Letter Tta
        "ཋ",  // ṭh  U+0F4B Tibetan Letter Ttha
        "ཌ",  // ḍ  U+0F4C Tibetan Letter Dda
        "ཌྷ",  // ḍh  U+0F4C U+0FB7 Tibetan Letter Dda, Tibetan Subjoined Letter Ha
        "ཎ",  // ṇ  U+0F4E Tibetan Letter Nna
        "ཏ",  // t  U+0F4F Tibetan Letter Ta
        "ཐ",  // th  U+0F50 Tibetan Letter Tha
        "ད",  // d  U+0F51 Tibetan Letter Da
        "དྷ",  // dh  U+0F51 U+0FB7 Tibetan Letter Da, Tibetan Subjoined Letter Ha
        "ན",  // n  U+0F53 Tibetan Letter Na
        "པ",  // p  U+0F54 Tibetan Letter Pa
        "ཕ",  // ph  U+0F55 Tibetan Letter Pha
        "བ",  // b  U+0F56 Tibetan Letter Ba
        "བྷ",  // bh  U+0F56 U+0FB7 Tibetan Letter Ba, Tibetan Subjoined Letter Ha
        "མ",  // m  U+0F58 Tibetan Letter Ma
        "ཡ",  // y  U+0F61 Tibetan Letter Ya
        "ར",  // r  U+0F62 Tibetan Letter Ra
        "ལ",  // l  U+0F63 Tibetan Letter La
        "ཝ",  // v  U+0F5D Tibetan Letter Wa
        "ས",  // s  U+0F66 Tibetan Letter Sa
        "ཧ",  // h  U+0F67 Tibetan Letter Ha
        "ལ༹",  // ḷ  U+0F63 U+0F39 Tibetan Letter La, Tibetan Mark Tsa -Phru
    }},
    .niggahita = "ཾ",  // U+0F7E Tibetan Sign Rjes Su Nga Ro
    .joiner = "",  // (none) 
    .dead = "྄",  // U+0F84 Tibetan Mark Halanta
    .joinedForms = {{
        "ྐ",  // k  U+0F90 Tibetan Subjoined Letter Ka
        "ྑ",  // kh  U+0F91 Tibetan Subjoined Letter Kha
        "ྒ",  // g  U+0F92 Tibetan Subjoined Letter Ga
        "ྒྷ",  // gh  U+0F92 U+0FB7 Tibetan Subjoined Letter Ga, Tibetan Subjoined Letter Ha
        "ྔ",  // ṅ  U+0F94 Tibetan Subjoined Letter Nga
        "ྩ",  // c  U+0FA9 Tibetan Subjoined Letter Tsa
        "ྪ",  // ch  U+0FAA Tibetan Subjoined Letter Tsha
        "ྫ",  // j  U+0FAB Tibetan Subjoined Letter Dza
        "ྫྷ",  // jh  U+0FAB U+0FB7 Tibetan Subjoined Letter Dza, Tibetan Subjoined Letter Ha
        "ྙ",  // ñ  U+0F99 Tibetan Subjoined Letter Nya
        "ྚ",  // ṭ  U+0F9A Tibetan Subjoined Letter Tta
        "ྛ",  // ṭh  U+0F9B Tibetan Subjoined Letter Ttha
        "ྜ",  // ḍ  U+0F9C Tibetan Subjoined Letter Dda
        "ྜྷ",  // ḍh  U+0F9C U+0FB7 Tibetan Subjoined Letter Dda, Tibetan Subjoined Letter Ha
        "ྞ",  // ṇ  U+0F9E Tibetan Subjoined Letter Nna
        "ྟ",  // t  U+0F9F Tibetan Subjoined Letter Ta
        "ྠ",  // th  U+0FA0 Tibetan Subjoined Letter Tha
        "ྡ",  // d  U+0FA1 Tibetan Subjoined Letter Da
        "ྡྷ",  // dh  U+0FA1 U+0FB7 Tibetan Subjoined Letter Da, Tibetan Subjoined Letter Ha
        "ྣ",  // n  U+0FA3 Tibetan Subjoined Letter Na
        "ྤ",  // p  U+0FA4 Tibetan Subjoined Letter Pa
        "ྥ",  // ph  U+0FA5 Tibetan Subjoined Letter Pha
        "ྦ",  // b  U+0FA6 Tibetan Subjoined Letter Ba
        "ྦྷ",  // bh  U+0FA6 U+0FB7 Tibetan Subjoined Letter Ba, Tibetan Subjoined Letter Ha
        "ྨ",  // m  U+0FA8 Tibetan Subjoined Letter Ma
        "ྱ",  // y  U+0FB1 Tibetan Subjoined Letter Ya
        "ྲ",  // r  U+0FB2 Tibetan Subjoined Letter Ra
        "ླ",  // l  U+0FB3 Tibetan Subjoined Letter La
        "ྭ",  // v  U+0FAD Tibetan Subjoined Letter Wa
        "ྶ",  // s  U+0FB6 Tibetan Subjoined Letter Sa
        "ྷ",  // h  U+0FB7 Tibetan Subjoined Letter Ha
        "ླ༹",  // ḷ  U+0FB3 U+0F39 Tibetan Subjoined Letter La, Tibetan Mark Tsa -Phru
    }},
    .carrier = "ཨ",  // U+0F68 Tibetan Letter A
    .vowelsBefore = false,
    .variants = kTibetanVariants,
    .font = "Noto Serif Tibetan",
    .language = "bo-CN",
    .complexScript = true,
    .syllableMark = "་",  // U+0F0B Tibetan Mark Intersyllabic Tsheg
};

// Brahmi. Brahmi as the Unicode chart gives it, with the virama 𑁆 for clusters (the Brahmi of fonts
// shows the conjunct) and ḷa 𑀴.
constexpr ScriptTable kBrahmi{
    .name = "brahmi",
    .displayName = "Brahmi",
    .description = "Pali in Brahmi (Ashokan letters, virama clusters, ḷa as 𑀴)",
    .model = ScriptModel::abugida,
    .vowels = {{
        {"𑀅", ""},  // a  U+11005 / (none)
        {"𑀆", "𑀸"},  // ā  U+11006 / U+11038
        {"𑀇", "𑀺"},  // i  U+11007 / U+1103A
        {"𑀈", "𑀻"},  // ī  U+11008 / U+1103B
        {"𑀉", "𑀼"},  // u  U+11009 / U+1103C
        {"𑀊", "𑀽"},  // ū  U+1100A / U+1103D
        {"𑀏", "𑁂"},  // e  U+1100F / U+11042
        {"𑀑", "𑁄"},  // o  U+11011 / U+11044
    }},
    .consonants = {{
        "𑀓",  // k  U+11013 Brahmi Letter Ka
        "𑀔",  // kh  U+11014 Brahmi Letter Kha
        "𑀕",  // g  U+11015 Brahmi Letter Ga
        "𑀖",  // gh  U+11016 Brahmi Letter Gha
        "𑀗",  // ṅ  U+11017 Brahmi Letter Nga
        "𑀘",  // c  U+11018 Brahmi Letter Ca
        "𑀙",  // ch  U+11019 Brahmi Letter Cha
        "𑀚",  // j  U+1101A Brahmi Letter Ja
        "𑀛",  // jh  U+1101B Brahmi Letter Jha
        "𑀜",  // ñ  U+1101C Brahmi Letter Nya
        "𑀝",  // ṭ  U+1101D Brahmi Letter Tta
        "𑀞",  // ṭh  U+1101E Brahmi Letter Ttha
        "𑀟",  // ḍ  U+1101F Brahmi Letter Dda
        "𑀠",  // ḍh  U+11020 Brahmi Letter Ddha
        "𑀡",  // ṇ  U+11021 Brahmi Letter Nna
        "𑀢",  // t  U+11022 Brahmi Letter Ta
        "𑀣",  // th  U+11023 Brahmi Letter Tha
        "𑀤",  // d  U+11024 Brahmi Letter Da
        "𑀥",  // dh  U+11025 Brahmi Letter Dha
        "𑀦",  // n  U+11026 Brahmi Letter Na
        "𑀧",  // p  U+11027 Brahmi Letter Pa
        "𑀨",  // ph  U+11028 Brahmi Letter Pha
        "𑀩",  // b  U+11029 Brahmi Letter Ba
        "𑀪",  // bh  U+1102A Brahmi Letter Bha
        "𑀫",  // m  U+1102B Brahmi Letter Ma
        "𑀬",  // y  U+1102C Brahmi Letter Ya
        "𑀭",  // r  U+1102D Brahmi Letter Ra
        "𑀮",  // l  U+1102E Brahmi Letter La
        "𑀯",  // v  U+1102F Brahmi Letter Va
        "𑀲",  // s  U+11032 Brahmi Letter Sa
        "𑀳",  // h  U+11033 Brahmi Letter Ha
        "𑀴",  // ḷ  U+11034 Brahmi Letter Lla
    }},
    .niggahita = "𑀁",  // U+11001 Brahmi Sign Anusvara
    .joiner = "𑁆",  // U+11046 Brahmi Virama
    .dead = "𑁆",  // U+11046 Brahmi Virama
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = {},
    .font = "Noto Sans Brahmi",
    .language = "pi",
    .complexScript = true,
};

// Cyrillic. The Russian scholarly transliteration of Pali and Sanskrit (as in the Russian translations of
// the canon): c ч, j дж, y й, h х, the long vowels with the macron (а̄ ӣ ӯ), the dotted
// letters with the same dots as in Roman (т̣ д̣ н̣ н̇ л̣ м̣, ñ н̃). Capitals read as small
// letters; э, which some write for e, reads as е.
constexpr ScriptVariant kCyrillicVariants[] = {
    {"м̇", ScriptVariant::niggahita, U"ṃ"},  // U+043C U+0307 Cyrillic Small Letter Em, Combining Dot Above
    {"э", ScriptVariant::independent, U"e"},  // U+044D Cyrillic Small Letter E
};
constexpr ScriptTable kCyrillic{
    .name = "cyrillic",
    .displayName = "Cyrillic",
    .description = "Pali in Cyrillic (the Russian Indologists' letters: ч, дж, й, т̣, м̣)",
    .model = ScriptModel::alphabet,
    .vowels = {{
        {"а", "а"},  // a  U+0430 / U+0430
        {"а̄", "а̄"},  // ā  U+0430 U+0304 / U+0430 U+0304
        {"и", "и"},  // i  U+0438 / U+0438
        {"ӣ", "ӣ"},  // ī  U+04E3 / U+04E3
        {"у", "у"},  // u  U+0443 / U+0443
        {"ӯ", "ӯ"},  // ū  U+04EF / U+04EF
        {"е", "е"},  // e  U+0435 / U+0435
        {"о", "о"},  // o  U+043E / U+043E
    }},
    .consonants = {{
        "к",  // k  U+043A Cyrillic Small Letter Ka
        "кх",  // kh  U+043A U+0445 Cyrillic Small Letter Ka, Cyrillic Small Letter Ha
        "г",  // g  U+0433 Cyrillic Small Letter Ghe
        "гх",  // gh  U+0433 U+0445 Cyrillic Small Letter Ghe, Cyrillic Small Letter Ha
        "н̇",  // ṅ  U+043D U+0307 Cyrillic Small Letter En, Combining Dot Above
        "ч",  // c  U+0447 Cyrillic Small Letter Che
        "чх",  // ch  U+0447 U+0445 Cyrillic Small Letter Che, Cyrillic Small Letter Ha
        "дж",  // j  U+0434 U+0436 Cyrillic Small Letter De, Cyrillic Small Letter Zhe
        "джх",  // jh  U+0434 U+0436 U+0445 Cyrillic Small Letter De, Cyrillic Small Letter Zhe, Cyrillic Small Letter Ha
        "н̃",  // ñ  U+043D U+0303 Cyrillic Small Letter En, Combining Tilde
        "т̣",  // ṭ  U+0442 U+0323 Cyrillic Small Letter Te, Combining Dot Below
        "т̣х",  // ṭh  U+0442 U+0323 U+0445 Cyrillic Small Letter Te, Combining Dot Below, Cyrillic Small Letter Ha
        "д̣",  // ḍ  U+0434 U+0323 Cyrillic Small Letter De, Combining Dot Below
        "д̣х",  // ḍh  U+0434 U+0323 U+0445 Cyrillic Small Letter De, Combining Dot Below, Cyrillic Small Letter Ha
        "н̣",  // ṇ  U+043D U+0323 Cyrillic Small Letter En, Combining Dot Below
        "т",  // t  U+0442 Cyrillic Small Letter Te
        "тх",  // th  U+0442 U+0445 Cyrillic Small Letter Te, Cyrillic Small Letter Ha
        "д",  // d  U+0434 Cyrillic Small Letter De
        "дх",  // dh  U+0434 U+0445 Cyrillic Small Letter De, Cyrillic Small Letter Ha
        "н",  // n  U+043D Cyrillic Small Letter En
        "п",  // p  U+043F Cyrillic Small Letter Pe
        "пх",  // ph  U+043F U+0445 Cyrillic Small Letter Pe, Cyrillic Small Letter Ha
        "б",  // b  U+0431 Cyrillic Small Letter Be
        "бх",  // bh  U+0431 U+0445 Cyrillic Small Letter Be, Cyrillic Small Letter Ha
        "м",  // m  U+043C Cyrillic Small Letter Em
        "й",  // y  U+0439 Cyrillic Small Letter Short I
        "р",  // r  U+0440 Cyrillic Small Letter Er
        "л",  // l  U+043B Cyrillic Small Letter El
        "в",  // v  U+0432 Cyrillic Small Letter Ve
        "с",  // s  U+0441 Cyrillic Small Letter Es
        "х",  // h  U+0445 Cyrillic Small Letter Ha
        "л̣",  // ḷ  U+043B U+0323 Cyrillic Small Letter El, Combining Dot Below
    }},
    .niggahita = "м̣",  // U+043C U+0323 Cyrillic Small Letter Em, Combining Dot Below
    .joiner = "",  // (none) 
    .dead = "",  // (none) 
    .joinedForms = {},
    .carrier = "",
    .vowelsBefore = false,
    .variants = kCyrillicVariants,
    .font = "Noto Sans",
    .language = "ru-RU",
    .complexScript = false,
};
// clang-format on

constexpr std::array<ScriptTable, 16> kScriptTables{{
    kDevanagari,
    kBengali,
    kGurmukhi,
    kGujarati,
    kTelugu,
    kKannada,
    kMalayalam,
    kSinhala,
    kMyanmar,
    kThai,
    kLao,
    kKhmer,
    kTaiTham,
    kTibetan,
    kBrahmi,
    kCyrillic,
}};

}  // namespace

std::span<const ScriptTable> ScriptTables() {
    return kScriptTables;
}

const ScriptTable* FindScriptTable(std::string_view name) {
    const auto found = std::find_if(kScriptTables.begin(), kScriptTables.end(),
                                    [&](const ScriptTable& table) { return table.name == name; });
    return found == kScriptTables.end() ? nullptr : &*found;
}

}  // namespace akkharin
