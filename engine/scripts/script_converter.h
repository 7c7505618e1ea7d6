#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/script_tables.h"

namespace akkharin {

// Which of Sinhala's clusters are joined with a ZWJ after the al-lakuna (the forms the fonts
// draw as one): none, yansaya and rakaransaya only (as the Buddha Jayanti Tipiṭaka has it), the
// common ones (those two and the conjuncts that Sinhala fonts have: ṅg cc ñc ñch ñj ṇḍ bb mb),
// or every cluster.
enum class SinhalaJoins { none, yaRa, common, all };

// Devanagari: a ZWJ after the virama in the clusters that the Chaṭṭha Saṅgāyana's typed
// Devanagari joins so (kk cc jj ññ ñc ñj nn ll, which fonts would draw as unfamiliar
// conjuncts), or in none.
enum class DevanagariJoins { none, cst };

// Bengali va: ৰ, and ব after a virama, as the Chaṭṭha Saṅgāyana's Bengali writes it (ব after
// a virama reads as v but after b and m, the only b of Pali clusters); or ব everywhere, as
// Bengali print has it (it reads back as b then).
enum class BengaliVa { cst, ba };

// How the scripts that have more than one living spelling are written.
struct ScriptSpelling {
    SinhalaJoins sinhala = SinhalaJoins::yaRa;
    DevanagariJoins devanagari = DevanagariJoins::cst;
    BengaliVa bengaliVa = BengaliVa::cst;
};

// Roman Unicode Pali (NFC) written in a script: the Pali letters, capitals read as small letters,
// ṃ and ṁ both as the niggahita; every other character as it is.
class ScriptWriter {
  public:
    explicit ScriptWriter(const ScriptTable& table, ScriptSpelling spelling = {});
    ~ScriptWriter();
    ScriptWriter(ScriptWriter&&) noexcept;

    // Appends roman written in the script to out; when origins is given, for each unit appended
    // the index in roman of the character it comes from.
    void Write(std::u32string_view roman, std::u32string& out,
               std::vector<std::uint32_t>* origins) const;

    const ScriptTable& table() const;

  private:
    struct Token;
    struct Letters;
    class TokenWriter;
    void WriteTokens(std::span<const Token> tokens, std::u32string_view roman, char32_t*& cursor,
                     std::vector<std::uint32_t>* origins) const;
    std::unique_ptr<const Letters> m_letters;
};

// A script's Pali read as Roman Unicode (NFC, small letters, the niggahita as niggahita): what
// ScriptWriter writes reads back exactly, and the variants of the table read too; every other
// character stays as it is. The text is expected in NFC.
class ScriptReader {
  public:
    ScriptReader(const ScriptTable& table, char32_t niggahita);
    ~ScriptReader();
    ScriptReader(ScriptReader&&) noexcept;

    void Read(std::u32string_view text, std::u32string& out,
              std::vector<std::uint32_t>* origins) const;

  private:
    struct Entries;
    std::unique_ptr<const Entries> m_entries;
};

// Whether a character is a letter or mark of a script's Pali, or of Roman Pali: a line may be cut
// only where neither side is.
bool CanCutBefore(char32_t character);

}  // namespace akkharin
