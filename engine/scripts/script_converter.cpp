#include "scripts/script_converter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "thread_room.h"
#include "unicode_text.h"

namespace akkharin {

namespace {

constexpr char32_t kNiggahitaBelow = 0x1E43;
constexpr char32_t kZwj = 0x200D;
constexpr char32_t kZwnj = 0x200C;

std::u32string Decoded(std::string_view utf8) {
    std::u32string text;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t character = 0;
        const int length = DecodeUtf8At(utf8, at, &character);
        // A length of zero or less would keep the loop from moving on, so it ends in an exception.
        // The text comes from the program's own tables, hence logic_error.
        if (length <= 0) {
            throw std::logic_error("a script table holds text that is not UTF-8");
        }
        text.push_back(character);
        at += static_cast<std::size_t>(length);
    }
    return text;
}

// Roman Pali, letter by letter.
enum class RomanKind : std::uint8_t { other, vowel, consonant, niggahita };

// The defaults describe a character that is no Pali letter: it has no index and takes up one
// place, so the tokenizer still moves past it.
struct RomanLetter {
    RomanKind kind = RomanKind::other;
    std::uint8_t index = 0;   // into the vowels or the consonants
    std::uint8_t length = 1;  // in characters: 2 for an aspirate
};

// The small letter of a Roman Pali capital; anything else as it is.
constexpr char32_t Small(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + 32;
    }
    switch (c) {
        case 0x0100:  // Ā
        case 0x012A:  // Ī
        case 0x016A:  // Ū
        case 0x1E6C:  // Ṭ
        case 0x1E0C:  // Ḍ
        case 0x1E46:  // Ṇ
        case 0x1E44:  // Ṅ
        case 0x1E36:  // Ḷ
        case 0x1E42:  // Ṃ
        case 0x1E40:  // Ṁ
        case 0x1E3A:  // Ḻ, which some Pali texts have for Ḷ
            return c + 1;
        case 0x00D1:  // Ñ
            return 0x00F1;
        default:
            return c;
    }
}

// Consonants use 0 to 31 and vowels 0x80 to 0x87. Both special codes also have the 0x80 bit set,
// so they must be ruled out before kVowelFlag is tested.
constexpr std::uint8_t kNoLetter = 0xFF;
constexpr std::uint8_t kNiggahitaCode = 0xFE;
constexpr std::uint8_t kVowelFlag = 0x80;

// A small Roman letter's code: a vowel's index with kVowelFlag, a consonant's index, the
// niggahita, or kNoLetter.
constexpr std::uint8_t CodeOfSmall(char32_t c) {
    switch (c) {
        case U'a':
            return kVowelFlag | 0;
        case 0x0101:
            return kVowelFlag | 1;  // ā
        case U'i':
            return kVowelFlag | 2;
        case 0x012B:
            return kVowelFlag | 3;  // ī
        case U'u':
            return kVowelFlag | 4;
        case 0x016B:
            return kVowelFlag | 5;  // ū
        case U'e':
            return kVowelFlag | 6;
        case U'o':
            return kVowelFlag | 7;
        case U'k':
            return 0;
        case U'g':
            return 2;
        case 0x1E45:
            return 4;  // ṅ
        case U'c':
            return 5;
        case U'j':
            return 7;
        case 0x00F1:
            return 9;  // ñ
        case 0x1E6D:
            return 10;  // ṭ
        case 0x1E0D:
            return 12;  // ḍ
        case 0x1E47:
            return 14;  // ṇ
        case U't':
            return 15;
        case U'd':
            return 17;
        case U'n':
            return 19;
        case U'p':
            return 20;
        case U'b':
            return 22;
        case U'm':
            return 24;
        case U'y':
            return 25;
        case U'r':
            return 26;
        case U'l':
            return 27;
        case U'v':
            return 28;
        case U's':
            return 29;
        case U'h':
            return 30;
        case 0x1E37:  // ḷ
        case 0x1E3B:  // ḻ, which some Pali texts have for ḷ
            return 31;
        case 0x1E43:  // ṃ
        case 0x1E41:  // ṁ
            return kNiggahitaCode;
        default:
            return kNoLetter;
    }
}

// The consonants that have an aspirate written with h after them.
bool Aspirates(std::uint8_t consonant) {
    // Each consonant listed has the next number free for its aspirate. After any other consonant
    // an h is a letter of its own, so "lh" is read as 27 and then 30.
    switch (consonant) {
        case 0:
        case 2:
        case 5:
        case 7:
        case 10:
        case 12:
        case 15:
        case 17:
        case 20:
        case 22:
            return true;
        default:
            return false;
    }
}

// The codes of the characters Roman Pali is written in, capitals included, looked up rather than
// worked out: those of ASCII to Latin Extended-A (ñ ā ī ū), and the letters with dots (ḍ to ṭ).
template <char32_t kFirst, std::size_t kCount>
constexpr std::array<std::uint8_t, kCount> CodesFrom() {
    std::array<std::uint8_t, kCount> codes{};
    for (std::size_t i = 0; i < kCount; ++i) {
        codes[i] = CodeOfSmall(Small(kFirst + static_cast<char32_t>(i)));
    }
    return codes;
}
// Both arrays are filled at compile time. The second spans U+1E00 to U+1E7F, and characters
// outside the two ranges get kNoLetter from CodeOf.
constexpr auto kLatinCodes = CodesFrom<0, 0x180>();
constexpr auto kDottedCodes = CodesFrom<0x1E00, 0x80>();

std::uint8_t CodeOf(char32_t c) {
    if (c < kLatinCodes.size()) {
        return kLatinCodes[c];
    }
    if (c >= 0x1E00 && c - 0x1E00 < kDottedCodes.size()) {
        return kDottedCodes[c - 0x1E00];
    }
    return kNoLetter;
}

bool IsSmallH(char32_t c) {
    // The capital counts too, so "KH" and "Kh" are one aspirate just as "kh" is.
    return c == U'h' || c == U'H';
}

// Reads the letter that starts at a place inside the text, looking one character ahead for an h.
// In "tth" the first t is followed by t and stays 15 with length 1, while the second gives 16 with
// length 2. The caller must advance by the length, or the h would be read again as a consonant.
RomanLetter RomanAt(std::u32string_view text, std::size_t at) {
    const char32_t c = text[at];
    const std::uint8_t code = CodeOf(c);
    if (code == kNoLetter) {
        return {};
    }
    if (code == kNiggahitaCode) {
        return {RomanKind::niggahita, 0, 1};
    }
    if (code & kVowelFlag) {
        return {RomanKind::vowel, static_cast<std::uint8_t>(code & ~kVowelFlag), 1};
    }
    if (Aspirates(code) && at + 1 < text.size() && IsSmallH(text[at + 1])) {
        return {RomanKind::consonant, static_cast<std::uint8_t>(code + 1), 2};
    }
    return {RomanKind::consonant, code, 1};
}

// A letter's text in one piece, copied whole at once rather than a character at a time: no text
// of a table is longer.
struct Piece {
    // A fixed four units let a piece be copied with a constant-size memcpy. Those past size are
    // zero and do not count as text.
    std::array<char32_t, 4> units{};
    std::uint8_t size = 0;
};

Piece PieceOf(std::u32string_view text) {
    // Checked while the writer is built, so an overlong table text stops the constructor and never
    // overruns a piece during writing.
    if (text.size() > Piece().units.size()) {
        throw std::logic_error("a script table holds a letter too long to write at once");
    }
    Piece piece;
    std::copy(text.begin(), text.end(), piece.units.begin());
    piece.size = static_cast<std::uint8_t>(text.size());
    return piece;
}

// Myanmar's own forms.
constexpr Piece kKinzi{{0x1004, 0x103A, 0x1039}, 3};
constexpr Piece kGreatSa{{0x103F}, 1};  // ဿ
constexpr Piece kNnya{{0x100A}, 1};     // ည
constexpr Piece kTallAa{{0x102B}, 1};
// Two characters for one Roman o: the e sign U+1031 and then the tall aa. Both get the origin of
// that o.
constexpr Piece kTallO{{0x1031, 0x102B}, 2};

constexpr std::uint8_t kI = 2;
constexpr std::uint8_t kE = 6;
constexpr std::uint8_t kO = 7;
constexpr std::uint8_t kAa = 1;
constexpr std::uint8_t kK = 0, kKh = 1, kG = 2, kNga = 4, kCa = 5, kCha = 6, kJa = 7, kNya = 9,
                       kNna = 14, kDda = 12, kNa = 19, kDa = 17, kPa = 20, kBa = 22, kMa = 24,
                       kYa = 25, kRa = 26, kLa = 27, kVa = 28, kSa = 29, kHa = 30;

struct ConsonantPair {
    std::uint8_t first, second;
};

// The clusters that Sinhala fonts draw as one form when a ZWJ follows the al-lakuna, beside
// yansaya and rakaransaya.
constexpr ConsonantPair kSinhalaConjuncts[] = {
    {kNga, kG},  {kCa, kCa},   {kNya, kCa}, {kNya, kCha},
    {kNya, kJa}, {kNna, kDda}, {kBa, kBa},  {kMa, kBa},
};

// The clusters that the Chaṭṭha Saṅgāyana's own Devanagari (the typed text its other scripts
// are made from) writes with a ZWJ after the virama, in every place it has them: ञ्‍ञ
// ञ्‍च
// ज्‍ज न्‍न क्‍क ल्‍ल च्‍च ञ्‍ज (Dīgha Nikāya;
// tests/data/editions).
constexpr ConsonantPair kDevanagariCstJoins[] = {
    {kK, kK},    {kCa, kCa},  {kJa, kJa}, {kNya, kNya},
    {kNya, kCa}, {kNya, kJa}, {kNa, kNa}, {kLa, kLa},
};

// For each first consonant, a bit for each second one that a ZWJ joins to it.
using JoinMasks = std::array<std::uint32_t, kPaliConsonants>;

JoinMasks JoinsOf(const ScriptTable& table, const ScriptSpelling& spelling) {
    JoinMasks masks{};
    auto add = [&](std::span<const ConsonantPair> pairs) {
        for (const ConsonantPair pair : pairs) {
            masks[pair.first] |= 1u << pair.second;
        }
    };
    auto addSecond = [&](std::uint8_t second) {
        for (std::uint32_t& mask : masks) {
            mask |= 1u << second;
        }
    };
    if (table.name == "sinhala") {
        switch (spelling.sinhala) {
            case SinhalaJoins::none:
                break;
            case SinhalaJoins::all:
                masks.fill(~0u);
                break;
            case SinhalaJoins::common:
                add(kSinhalaConjuncts);
                [[fallthrough]];
            case SinhalaJoins::yaRa:
                addSecond(kYa);
                addSecond(kRa);
                break;
        }
    } else if (table.name == "devanagari" && spelling.devanagari == DevanagariJoins::cst) {
        add(kDevanagariCstJoins);
    }
    return masks;
}

}  // namespace

// One Roman letter with the index of its first character. The h of an aspirate has no token, so
// output for kh points at the k.
struct ScriptWriter::Token {
    RomanLetter letter;
    std::uint32_t origin;
};

struct ScriptWriter::Letters {
    const ScriptTable* table = nullptr;
    JoinMasks zwjJoins{};
    std::array<Piece, kPaliVowels> independent;
    std::array<Piece, kPaliVowels> sign;
    std::array<Piece, kPaliConsonants> consonant;
    std::array<Piece, kPaliConsonants> joined;
    Piece niggahita, joiner, dead;
    Piece joinerWithZwj;
    Piece greatSa, iNiggahita, syllableMark;
    std::uint32_t vowelBeforeCluster = 0;  // a bit for each second consonant
};

ScriptWriter::ScriptWriter(const ScriptTable& table, ScriptSpelling spelling) {
    auto letters = std::make_unique<Letters>();
    letters->table = &table;
    letters->zwjJoins = JoinsOf(table, spelling);
    for (std::size_t v = 0; v < kPaliVowels; ++v) {
        letters->independent[v] = PieceOf(Decoded(table.vowels[v].independent));
        letters->sign[v] = PieceOf(Decoded(table.vowels[v].sign));
    }
    for (std::size_t c = 0; c < kPaliConsonants; ++c) {
        letters->consonant[c] = PieceOf(Decoded(table.consonants[c]));
        letters->joined[c] = PieceOf(Decoded(table.joinedForms[c]));
    }
    if (table.name == "bengali" && spelling.bengaliVa == BengaliVa::ba) {
        letters->consonant[kVa] = letters->consonant[kBa];
        letters->joined[kVa] = {};
    }
    letters->niggahita = PieceOf(Decoded(table.niggahita));
    letters->joiner = PieceOf(Decoded(table.joiner));
    letters->dead = PieceOf(Decoded(table.dead));
    letters->joinerWithZwj = PieceOf(Decoded(table.joiner) + kZwj);
    letters->greatSa = PieceOf(Decoded(table.greatSa));
    letters->iNiggahita = PieceOf(Decoded(table.iNiggahita));
    letters->syllableMark = PieceOf(Decoded(table.syllableMark));
    for (const char32_t c : table.vowelBeforeClusterWith) {
        letters->vowelBeforeCluster |= 1u << CodeOf(c);
    }
    m_letters = std::move(letters);
}

// Defaulted here because Letters is a complete type only after its definition above, and
// destroying what m_letters owns needs that.
ScriptWriter::~ScriptWriter() = default;
ScriptWriter::ScriptWriter(ScriptWriter&&) noexcept = default;

const ScriptTable& ScriptWriter::table() const {
    return *m_letters->table;
}

void ScriptWriter::Write(std::u32string_view roman, std::u32string& out,
                         std::vector<std::uint32_t>* origins) const {
    const Letters& L = *m_letters;
    // A token a letter, into room for one a character kept from text to text.
    AKKHARIN_THREAD_LOCAL std::vector<Token> room;
    if (room.size() < roman.size()) {
        room.resize(roman.size());
    }
    std::size_t count = 0;
    for (std::size_t at = 0; at < roman.size();) {
        const RomanLetter letter = RomanAt(roman, at);
        room[count++] = {letter, static_cast<std::uint32_t>(at)};
        at += letter.length;
    }
    const std::span<const Token> tokens(room.data(), count);
    const ScriptModel model = L.table->model;
    const std::size_t start = out.size();
    const std::size_t originsStart = origins ? origins->size() : 0;
    // Written into a buffer that holds the most a letter becomes (Myanmar's kinzi and a sign,
    // Tibetan's subjoined aspirate with ā and i), then appended at once.
    AKKHARIN_THREAD_LOCAL std::vector<char32_t> scratch;
    scratch.resize(std::max(scratch.size(), roman.size() * 8 + 8));
    char32_t* cursor = scratch.data();
    WriteTokens(tokens, roman, cursor, origins);
    out.append(scratch.data(), static_cast<std::size_t>(cursor - scratch.data()));
    // Tibetan's tsa-phru (ḷa) goes after the vowel signs in NFC, which ICU puts it in.
    if (model == ScriptModel::subjoined &&
        std::u32string_view(out).substr(start).find(U'\u0F39') != std::u32string_view::npos) {
        const std::u32string written = out.substr(start);
        std::vector<std::uint32_t> places;
        out.resize(start);
        NfcNormalizer().NormalizeTracing(written, out, places);
        if (origins) {
            std::vector<std::uint32_t> was(
                origins->begin() + static_cast<std::ptrdiff_t>(originsStart), origins->end());
            origins->resize(originsStart);
            for (const std::uint32_t place : places) {
                origins->push_back(was[place]);
            }
        }
    }
}

// The tokens of a text written a letter at a time through a cursor, each consonant by the model of
// its script: an alphabet, Myanmar's medials and kinzi, or the scripts that write a vowel sign, a
// joiner or a mark of their own after a consonant. The letters other than consonants are written
// alike in every script.
class ScriptWriter::TokenWriter {
  public:
    TokenWriter(const Letters& letters, std::span<const Token> tokens, std::u32string_view roman,
                char32_t* cursor, std::vector<std::uint32_t>* origins)
        : L(letters), m_tokens(tokens), m_roman(roman), m_cursor(cursor), m_origins(origins) {}

    // Returns where the cursor stands after the text. Written into its one caller, and each
    // model's consonant into the loop, so that the cursor and the state stay in registers: as
    // calls they cost a quarter more on Sinhala.
    [[gnu::always_inline]] char32_t* Write() {
        const ScriptModel model = L.table->model;
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            const Token& token = m_tokens[i];
            switch (token.letter.kind) {
                case RomanKind::other:
                    *m_cursor++ = m_roman[token.origin];
                    if (m_origins) {
                        m_origins->push_back(token.origin);
                    }
                    m_inCluster = false;
                    m_syllableOpen = false;
                    continue;
                case RomanKind::niggahita:
                    Emit(L.niggahita, token.origin);
                    m_inCluster = false;
                    m_syllableOpen = true;
                    continue;
                case RomanKind::vowel:
                    MarkSyllable(token.origin);
                    Emit(model == ScriptModel::alphabet ? L.sign[token.letter.index]
                                                        : L.independent[token.letter.index],
                         token.origin);
                    m_inCluster = false;
                    m_syllableOpen = true;
                    continue;
                case RomanKind::consonant:
                    break;
            }
            if (model == ScriptModel::alphabet) {
                Emit(L.consonant[token.letter.index], token.origin);
            } else if (model == ScriptModel::myanmar) {
                i = WriteMyanmarConsonant(i);
            } else {
                i = WriteSignedConsonant(i);
            }
        }
        return m_cursor;
    }

  private:
    // All four units are copied, the scratch having room past the most that is written.
    void Emit(const Piece& piece, std::uint32_t origin) {
        std::memcpy(m_cursor, piece.units.data(), sizeof piece.units);
        m_cursor += piece.size;
        if (m_origins) {
            m_origins->insert(m_origins->end(), piece.size, origin);
        }
    }
    RomanKind KindAt(std::size_t i) const {
        return i < m_tokens.size() ? m_tokens[i].letter.kind : RomanKind::other;
    }
    bool IsConsonant(std::size_t i, std::uint8_t index) const {
        return KindAt(i) == RomanKind::consonant && m_tokens[i].letter.index == index;
    }
    bool IsVowel(std::size_t i, std::uint8_t index) const {
        return KindAt(i) == RomanKind::vowel && m_tokens[i].letter.index == index;
    }

    // Tibetan's tsheg goes between syllables; a cluster belongs whole to the syllable before it
    // (པདྨེ, ཏསྶ), as Tibetan writes Sanskrit.
    void MarkSyllable(std::uint32_t origin) {
        if (L.syllableMark.size > 0 && m_syllableOpen) {
            Emit(L.syllableMark, origin);
        }
    }

    // The consonant at i of a script that writes a vowel sign, a joiner or a mark of its own
    // after it, with what it takes after it; returns the last token written.
    [[gnu::always_inline]] std::size_t WriteSignedConsonant(std::size_t i) {
        const Token& token = m_tokens[i];
        const std::uint8_t c = token.letter.index;
        if (!m_inCluster && KindAt(i + 1) != RomanKind::consonant) {
            MarkSyllable(token.origin);
        }
        // ss as one letter (Tai Tham ᩔ), which takes the vowel after it.
        bool great = false;
        if (L.greatSa.size > 0 && c == kSa && IsConsonant(i + 1, kSa)) {
            great = true;
            ++i;
        }
        const RomanKind next = KindAt(i + 1);
        const bool eOrO = IsVowel(i + 1, kE) || IsVowel(i + 1, kO);
        if (L.table->vowelsBefore) {
            WriteVowelBefore(i, eOrO, token.origin);
        }
        const bool joinedForm = m_inCluster && L.joined[c].size > 0;
        Emit(great ? L.greatSa : joinedForm ? L.joined[c] : L.consonant[c], token.origin);
        m_inCluster = false;
        m_syllableOpen = true;
        if (next == RomanKind::vowel) {
            const std::uint8_t v = m_tokens[i + 1].letter.index;
            if (v == kI && L.iNiggahita.size > 0 && KindAt(i + 2) == RomanKind::niggahita) {
                Emit(L.iNiggahita, m_tokens[i + 1].origin);
                ++i;
            } else if (!(L.table->vowelsBefore && eOrO)) {
                Emit(L.sign[v], m_tokens[i + 1].origin);
            }
            ++i;
        } else if (next == RomanKind::consonant) {
            const std::uint8_t second = m_tokens[i + 1].letter.index;
            // A joined form holds its joiner (Bengali ্ব) or needs none (Tai Tham ᩕ).
            if (L.joined[second].size == 0) {
                Emit(Joiner(c, second), token.origin);
            }
            m_inCluster = true;
        } else {
            Emit(L.dead, token.origin);
            m_syllableOpen = false;
        }
        return i;
    }

    // e or o, written before its consonant, and counted as the consonant's, so that what is
    // written keeps the order of the text it comes from (a document's runs are cut by it). Thai
    // writes it before a cluster of two that ends in ว or ร (เทฺว, นิโคฺรธ). The consonant is at
    // i; eOrO says whether the vowel after it is one of them.
    void WriteVowelBefore(std::size_t i, bool eOrO, std::uint32_t origin) {
        if (!m_inCluster && KindAt(i + 1) == RomanKind::consonant &&
            (L.vowelBeforeCluster >> m_tokens[i + 1].letter.index & 1u) &&
            (IsVowel(i + 2, kE) || IsVowel(i + 2, kO))) {
            Emit(L.sign[m_tokens[i + 2].letter.index], origin);
            m_vowelWritten = true;
        } else if (eOrO && !std::exchange(m_vowelWritten, false)) {
            Emit(L.sign[m_tokens[i + 1].letter.index], origin);
        }
    }

    // The joiner between two consonants, with a ZWJ where the spelling joins the two (Sinhala's
    // clusters, the Chaṭṭha Saṅgāyana's Devanagari).
    const Piece& Joiner(std::uint8_t first, std::uint8_t second) const {
        return L.zwjJoins[first] >> second & 1u ? L.joinerWithZwj : L.joiner;
    }

    // The Myanmar consonant at i with what it takes after it; returns the last token written.
    [[gnu::always_inline]] std::size_t WriteMyanmarConsonant(std::size_t i) {
        const Token& token = m_tokens[i];
        const std::uint8_t c = token.letter.index;
        // ṅ before a consonant is the kinzi, written before that consonant.
        if (c == kNga && KindAt(i + 1) == RomanKind::consonant) {
            Emit(kKinzi, token.origin);
            return i;
        }
        const int over = std::exchange(m_stackedOver, -1);
        if (c == kSa && IsConsonant(i + 1, kSa)) {
            Emit(kGreatSa, token.origin);
            ++i;
        } else if (c == kNya && IsConsonant(i + 1, kNya)) {
            Emit(kNnya, token.origin);
            ++i;
        } else {
            Emit(L.consonant[c], token.origin);
        }
        bool medialRa = false;
        i = WriteMyanmarMedials(i, c, medialRa);
        switch (KindAt(i + 1)) {
            case RomanKind::vowel: {
                const std::uint8_t decider = over >= 0 ? static_cast<std::uint8_t>(over) : c;
                Emit(MyanmarSign(m_tokens[i + 1].letter.index, decider, medialRa),
                     m_tokens[i + 1].origin);
                ++i;
                break;
            }
            case RomanKind::consonant:
                Emit(L.joiner, token.origin);
                m_stackedOver = c;
                break;
            default:
                Emit(L.dead, token.origin);
                break;
        }
        return i;
    }

    // The medials ya, ra, va, ha after the consonant base at i, in their order; a doubled
    // consonant is stacked but for yy, which the editions write ယျ. Returns the last token
    // written; medialRa tells whether ra was one of them.
    std::size_t WriteMyanmarMedials(std::size_t i, std::uint8_t base, bool& medialRa) {
        int lastMedial = -1;
        while (KindAt(i + 1) == RomanKind::consonant) {
            const std::uint8_t next = m_tokens[i + 1].letter.index;
            const int order = next == kYa   ? 0
                              : next == kRa ? 1
                              : next == kVa ? 2
                              : next == kHa ? 3
                                            : -1;
            if (order <= lastMedial || (next == base && next != kYa) ||
                // a medial that starts a kinzi or a cluster of its own stays a consonant
                KindAt(i + 2) == RomanKind::consonant) {
                break;
            }
            Emit(L.joined[next], m_tokens[i + 1].origin);
            lastMedial = order;
            medialRa = medialRa || next == kRa;
            ++i;
        }
        return i;
    }

    // Myanmar's sign of the vowel v after a consonant: the tall ā where the round one would be
    // taken for another letter, decided by the consonant written (decider); under a stacked
    // cluster it goes by the upper consonant, which it stands beside in the paritta books
    // (ဗုဒ္ဓေါ, လဒ္ဓါ, but အက္ခာတံ, ဆန္ဒာ), and ra's medial wraps the letter (ဘဒြာ).
    const Piece& MyanmarSign(std::uint8_t v, std::uint8_t decider, bool medialRa) const {
        const bool tall = !medialRa && (decider == kKh || decider == kG || decider == kNga ||
                                        decider == kDa || decider == kPa || decider == kVa);
        if (tall && v == kAa) {
            return kTallAa;
        }
        if (tall && v == kO) {
            return kTallO;
        }
        return L.sign[v];
    }

    const Letters& L;
    std::span<const Token> m_tokens;
    std::u32string_view m_roman;
    char32_t* m_cursor;  // by value, so that it stays in a register
    std::vector<std::uint32_t>* m_origins;
    bool m_inCluster = false;     // the consonant before was joined to this one
    bool m_syllableOpen = false;  // a vowel or the niggahita ended what was written last
    bool m_vowelWritten = false;  // e or o already written before the cluster this ends
    int m_stackedOver = -1;       // Myanmar: the consonant that the one written next stands under
};

void ScriptWriter::WriteTokens(std::span<const Token> tokens, std::u32string_view roman,
                               char32_t*& cursor, std::vector<std::uint32_t>* origins) const {
    cursor = TokenWriter(*m_letters, tokens, roman, cursor, origins).Write();
}

struct ScriptReader::Entries {
    enum Kind : std::uint8_t {
        consonant,
        deadConsonant,
        joined,
        sign,
        preVowel,
        independent,
        joiner,
        niggahita,
        letter,     // of an alphabet: its Roman letters, nothing more
        geminate,   // the next consonant doubled
        separator,  // read as nothing, but ends the syllable before
    };
    struct Entry {
        std::u32string text;
        Kind kind;
        // Empty for the carrier and for the table's own joiner and dead sign, which only affect
        // whether an inherent a follows. A niggahita's is not used, as Read writes
        // niggahitaLetter.
        std::u32string roman;
    };
    ScriptModel model = ScriptModel::abugida;
    char32_t niggahitaLetter = kNiggahitaBelow;
    // The joiner and a consonant after which e or o written before the first consonant belongs
    // to the second (Thai เทฺว).
    std::vector<std::u32string> vowelBeforeCluster;
    // By the first character of the text, longest first.
    std::unordered_map<char32_t, std::vector<Entry>> byFirst;
    // The same for the script's block, looked up by place: the list of each character, or null.
    char32_t blockStart = 0;
    // These point at lists owned by byFirst, whose elements stay in place when the map grows. A
    // first character added after IndexBlock would be missing here, though.
    std::vector<const std::vector<Entry>*> inBlock;

    void IndexBlock(char32_t start) {
        blockStart = start;
        inBlock.assign(0x200, nullptr);
        for (const auto& [first, list] : byFirst) {
            if (first >= start && first - start < inBlock.size()) {
                inBlock[first - start] = &list;
            }
        }
    }

    const std::vector<Entry>* ListOf(char32_t c) const {
        if (c < 0x80) {
            return nullptr;  // no script has a letter in ASCII
        }
        if (c >= blockStart && c - blockStart < inBlock.size()) {
            // Null is a final answer here, since IndexBlock has entered every list whose first
            // character lies in the window. Only characters outside it, such as variants from
            // other blocks, cost a hash lookup.
            return inBlock[c - blockStart];
        }
        const auto found = byFirst.find(c);
        return found == byFirst.end() ? nullptr : &found->second;
    }

    void Add(std::u32string text, Kind kind, std::u32string roman) {
        // A form the table leaves blank is dropped. An empty text would match everywhere with
        // length 0, and Read would never advance.
        if (text.empty()) {
            return;
        }
        std::vector<Entry>& list = byFirst[text[0]];
        // The first spelling of a text stands: the table's own letters come before its variants.
        for (const Entry& entry : list) {
            if (entry.text == text) {
                return;
            }
        }
        list.push_back({std::move(text), kind, std::move(roman)});
        // Read takes the first entry that matches, so a two-character vowel has to be tried before
        // a one-character letter that begins it.
        std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
            return a.text.size() > b.text.size();
        });
    }
};

ScriptReader::ScriptReader(const ScriptTable& table, char32_t niggahita) {
    auto entries = std::make_unique<Entries>();
    entries->model = table.model;
    entries->niggahitaLetter = niggahita;
    auto roman = [&](std::u32string_view text) {
        std::u32string r(text);
        std::replace(r.begin(), r.end(), kNiggahitaBelow, niggahita);
        return r;
    };
    const bool alphabet = table.model == ScriptModel::alphabet;
    // The carrier alone is a consonant of no sound, its vowel the inherent a or the sign after it
    // (Thai อึ is iṃ as อิํ is).
    entries->Add(Decoded(table.carrier), Entries::consonant, {});
    for (std::size_t v = 0; v < kPaliVowels; ++v) {
        entries->Add(Decoded(table.vowels[v].independent),
                     alphabet ? Entries::letter : Entries::independent,
                     std::u32string(kRomanVowels[v]));
        const bool before = table.vowelsBefore && (v == kE || v == kO);
        entries->Add(Decoded(table.vowels[v].sign), before ? Entries::preVowel : Entries::sign,
                     std::u32string(kRomanVowels[v]));
    }
    for (std::size_t c = 0; c < kPaliConsonants; ++c) {
        entries->Add(Decoded(table.consonants[c]), alphabet ? Entries::letter : Entries::consonant,
                     std::u32string(kRomanConsonants[c]));
        entries->Add(Decoded(table.joinedForms[c]), Entries::joined,
                     std::u32string(kRomanConsonants[c]));
    }
    entries->Add(Decoded(table.niggahita), Entries::niggahita, {});
    entries->Add(Decoded(table.joiner), Entries::joiner, {});
    entries->Add(Decoded(table.dead), Entries::joiner, {});
    entries->Add(Decoded(table.greatSa), Entries::consonant, U"ss");
    entries->Add(Decoded(table.syllableMark), Entries::separator, {});
    // A ZWJ or ZWNJ beside the joiner only shapes the cluster (Devanagari ्‍, Sinhala ්‍,
    // and the ZWNJ that some converters put after every al-lakuna).
    for (const std::string_view joiner : {table.joiner, table.dead}) {
        if (!joiner.empty() && !alphabet) {
            entries->Add(Decoded(joiner) + kZwj, Entries::joiner, {});
            entries->Add(Decoded(joiner) + kZwnj, Entries::joiner, {});
            entries->Add(kZwj + Decoded(joiner), Entries::joiner, {});
        }
    }
    for (const char32_t second : table.vowelBeforeClusterWith) {
        for (std::size_t c = 0; c < kPaliConsonants; ++c) {
            if (kRomanConsonants[c] == std::u32string_view(&second, 1)) {
                entries->vowelBeforeCluster.push_back(Decoded(table.joiner) +
                                                      Decoded(table.consonants[c]));
            }
        }
    }
    for (const ScriptVariant& variant : table.variants) {
        Entries::Kind kind = Entries::consonant;
        switch (variant.kind) {
            case ScriptVariant::consonant:
                kind = alphabet ? Entries::letter : Entries::consonant;
                break;
            case ScriptVariant::deadConsonant:
                kind = Entries::deadConsonant;
                break;
            case ScriptVariant::joined:
                kind = Entries::joined;
                break;
            case ScriptVariant::sign:
                kind = Entries::sign;
                break;
            case ScriptVariant::independent:
                kind = alphabet ? Entries::letter : Entries::independent;
                break;
            case ScriptVariant::joiner:
                kind = Entries::joiner;
                break;
            case ScriptVariant::niggahita:
                kind = Entries::niggahita;
                break;
            case ScriptVariant::geminate:
                kind = Entries::geminate;
                break;
            case ScriptVariant::separator:
                kind = Entries::separator;
                break;
        }
        entries->Add(Decoded(variant.text), kind, roman(variant.roman));
    }
    const std::u32string first = Decoded(table.consonants[0]);
    entries->IndexBlock(first[0] > 0x80 ? first[0] - 0x80 : 0);
    m_entries = std::move(entries);
}

ScriptReader::~ScriptReader() = default;
ScriptReader::ScriptReader(ScriptReader&&) noexcept = default;

namespace {

// Cyrillic capitals read as small letters.
char32_t SmallCyrillic(char32_t c) {
    // Each capital maps to exactly one small letter, so positions do not shift: U+0410 becomes
    // U+0430, U+0401 becomes U+0451 and U+04E2 becomes U+04E3.
    if (c >= 0x0410 && c <= 0x042F) {
        return c + 0x20;
    }
    if (c >= 0x0400 && c <= 0x040F) {
        return c + 0x50;
    }
    if (c == 0x04E2 || c == 0x04EE) {
        return c + 1;
    }
    return c;
}

// Tibetan's tsa-phru (on ḷa) comes after the vowel signs in NFC; put it back on its letter.
bool IsTibetanVowelSign(char32_t c) {
    // U+0F7E and U+0F7F fall between the two ranges, so the backward move in Read stops at them as
    // it does at a letter.
    return (c >= 0x0F71 && c <= 0x0F7D) || (c >= 0x0F80 && c <= 0x0F84);
}

}  // namespace

void ScriptReader::Read(std::u32string_view input, std::u32string& out,
                        std::vector<std::uint32_t>* origins) const {
    const Entries& E = *m_entries;
    std::u32string text;
    std::vector<std::uint32_t> at0;  // the index in input of each unit of text
    const bool reorder =
        E.model == ScriptModel::subjoined && input.find(U'\u0F39') != std::u32string_view::npos;
    const bool alphabet = E.model == ScriptModel::alphabet;
    if (reorder || alphabet) {
        text.assign(input.begin(), input.end());
        at0.resize(input.size());
        for (std::size_t i = 0; i < input.size(); ++i) {
            at0[i] = static_cast<std::uint32_t>(i);
        }
        for (std::size_t i = 0; reorder && i < text.size(); ++i) {
            if (text[i] != U'\u0F39') {
                continue;
            }
            std::size_t j = i;
            while (j > 0 && IsTibetanVowelSign(text[j - 1])) {
                std::swap(text[j], text[j - 1]);
                std::swap(at0[j], at0[j - 1]);
                --j;
            }
        }
        if (alphabet) {
            for (char32_t& c : text) {
                c = SmallCyrillic(c);
            }
        }
    }
    const std::u32string_view view = reorder || alphabet ? std::u32string_view(text) : input;
    auto originOf = [&](std::size_t i) {
        return static_cast<std::uint32_t>(at0.empty() ? i : at0[i]);
    };
    auto emit = [&](std::u32string_view roman, std::uint32_t origin) {
        out += roman;
        if (origins) {
            origins->insert(origins->end(), roman.size(), origin);
        }
    };
    auto emitOriginal = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i) {
            out.push_back(input[originOf(i)]);
            if (origins) {
                origins->push_back(originOf(i));
            }
        }
    };

    bool pending = false;  // a consonant was read and no vowel yet
    std::uint32_t pendingOrigin = 0;
    const Entries::Entry* pre = nullptr;  // e or o written before its consonant
    std::size_t preAt = 0;
    std::optional<std::size_t> geminateAt;  // where a geminate mark waits for its consonant
    auto flushGeminate = [&] {
        if (geminateAt) {
            emitOriginal(*geminateAt, 1);
            geminateAt.reset();
        }
    };
    // Whether the e or o before a consonant belongs to the one joined after it.
    auto preGoesPast = [&](std::size_t after) {
        return std::any_of(E.vowelBeforeCluster.begin(), E.vowelBeforeCluster.end(),
                           [&](const std::u32string& cluster) {
                               return view.substr(after, cluster.size()) == cluster;
                           });
    };
    auto closeInherent = [&] {
        if (pending) {
            emit(U"a", pendingOrigin);
            pending = false;
        }
    };
    auto flushPre = [&] {
        if (pre) {
            emitOriginal(preAt, pre->text.size());
            pre = nullptr;
        }
    };

    for (std::size_t at = 0; at < view.size();) {
        const Entries::Entry* match = nullptr;
        if (const std::vector<Entries::Entry>* const list = E.ListOf(view[at])) {
            for (const Entries::Entry& entry : *list) {
                if (view.substr(at, entry.text.size()) == entry.text) {
                    match = &entry;
                    break;
                }
            }
        }
        if (!match) {
            closeInherent();
            flushPre();
            flushGeminate();
            emitOriginal(at, 1);
            ++at;
            continue;
        }
        const std::uint32_t origin = originOf(at);
        std::size_t length = match->text.size();
        // A ZWJ that the joiner ends with and another after it: the writer adds none of its own
        // to a cluster that was typed with joiners, so every one of them is the text's.
        if (match->kind == Entries::joiner && length > 1 && match->text.back() == kZwj &&
            at + length < view.size() && view[at + length] == kZwj) {
            --length;
        }
        if (match->kind != Entries::consonant) {
            flushGeminate();
        }
        switch (match->kind) {
            case Entries::letter:
                emit(match->roman, origin);
                break;
            case Entries::consonant:
                closeInherent();
                if (std::exchange(geminateAt, std::nullopt)) {
                    emit(std::u32string_view(match->roman).substr(0, 1), origin);
                }
                emit(match->roman, origin);
                if (pre && !preGoesPast(at + length)) {
                    emit(pre->roman, origin);  // the consonant's, in the text's order
                    pre = nullptr;
                } else {
                    // With an e or o kept for the next consonant, the joiner closes this one.
                    pending = true;
                    pendingOrigin = origin;
                }
                break;
            case Entries::geminate:
                closeInherent();
                flushPre();
                geminateAt = at;
                break;
            case Entries::separator:
                closeInherent();
                flushPre();
                break;
            case Entries::deadConsonant:
                closeInherent();
                flushPre();
                emit(match->roman, origin);
                break;
            case Entries::joined:
                if (pending) {
                    emit(match->roman, origin);
                    pendingOrigin = origin;  // the inherent a follows it
                } else {
                    flushPre();
                    emitOriginal(at, length);
                }
                break;
            case Entries::joiner:
            case Entries::sign:
                if (pending) {
                    emit(match->roman, origin);
                    pending = false;
                } else {
                    flushPre();
                    emitOriginal(at, length);
                }
                break;
            case Entries::preVowel:
                closeInherent();
                flushPre();
                pre = match;
                preAt = at;
                break;
            case Entries::independent:
                closeInherent();
                flushPre();
                emit(match->roman, origin);
                break;
            case Entries::niggahita:
                closeInherent();
                flushPre();
                emit(std::u32string_view(&E.niggahitaLetter, 1), origin);
                break;
        }
        at += length;
    }
    closeInherent();
    flushPre();
    flushGeminate();
}

// At a space or tab Read settles an a it owes or a vowel it holds, just as at the end of a text,
// and the writer gives the consonant before it the same form as a final one.
bool CanCutBefore(char32_t character) {
    return character == U' ' || character == U'\t';
}

}  // namespace akkharin
