#pragma once

#include <array>
#include <string>
#include <string_view>

#include "font_slot.h"
#include "paragraph_text.h"
#include "word_names.h"
#include "word_styles.h"

namespace akkharin {
struct ScriptTable;
}

namespace akkharin::document::word {

// What decides, for each run that holds text, which of its fonts a character is in.
struct RunInfo {
    RunFonts fonts;
    SlotRules rules;
};

using Slots = std::array<bool, kSlotCount>;

// What a run whose text is converted gets written into it: the text, the new font in the slots
// that show it, and, into a complex script, the marks and properties Word draws such text by.
class RunWriter {
  public:
    RunWriter(const WordNames& names, const DocumentConversion& conversion)
        : w(names), m_conversion(conversion) {}

    void SetText(pugi::xml_node element, std::u32string_view text) const;
    Slots SlotsFor(const RunInfo& run, std::u32string_view text) const;
    void SetFonts(pugi::xml_node run, const RunInfo& info, const Slots& slots) const;

  private:
    const ScriptTable* IntoComplexScript() const;
    void MarkComplexScript(pugi::xml_node rPr, const ScriptTable& script) const;
    void AddComplexTwins(pugi::xml_node rPr, const RunFonts& fonts) const;
    pugi::xml_node InsertRunProperty(pugi::xml_node rPr, const std::string& name) const;

    const WordNames& w;
    const DocumentConversion& m_conversion;
};

}  // namespace akkharin::document::word
