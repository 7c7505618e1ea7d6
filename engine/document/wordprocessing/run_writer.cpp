#include "run_writer.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "akkharin/ascii.h"
#include "scripts/script_tables.h"
#include "xml_part.h"

namespace akkharin::document::word {

namespace {

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

void RunWriter::SetText(pugi::xml_node element, std::u32string_view text) const {
    const std::string bytes = EncodeText(text);
    element.text().set(bytes.c_str());
    // Word drops the spaces at either end of a w:t that does not ask to keep them.
    if (!bytes.empty() && (IsXmlSpace(bytes.front()) || IsXmlSpace(bytes.back())) &&
        !element.attribute("xml:space")) {
        element.append_attribute("xml:space") = "preserve";
    }
}

// The fonts of a run to set to the new font so that Word shows its converted text in it.
// From a font, all four: none of them may stay the old font. From the typed scheme or
// Unicode, the slots the new text is in, the ASCII and high ANSI fonts together as Word's
// font dialog sets them (its "Latin text" font; LibreOffice reads only the ASCII one); the
// run holds only converted text, so no character of it moves to a font it was not in. Setting
// one may move a character to another slot (the East Asian font set to "Times New Roman"
// moves everything to the ASCII font), so the slots are chosen again until none moves.
Slots RunWriter::SlotsFor(const RunInfo& run, std::u32string_view text) const {
    Slots set{};
    if (m_conversion.FromFonts()) {
        set.fill(true);
        return set;
    }
    // Into a script that Word shows in the complex script font: that font, the run marked
    // w:cs (SetFonts), so that Word takes it for every character of the run.
    if (IntoComplexScript()) {
        set[complexSlot] = true;
        return set;
    }
    const std::string newFont = AsciiLowered(m_conversion.newFont);
    for (;;) {
        std::array<std::optional<std::string_view>, kSlotCount> names;
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            if (set[s]) {
                names[s] = m_conversion.newFont;
            } else if (run.fonts.names[s]) {
                names[s] = *run.fonts.names[s];
            }
        }
        SlotRules rules = run.rules;
        rules.asciiThroughout =
            AsciiThroughout(names[asciiSlot], names[highAnsiSlot], names[eastAsiaSlot]);
        bool moved = false;
        const auto mark = [&](FontSlot slot) {
            if (!set[slot] && !(names[slot] && AsciiLowered(*names[slot]) == newFont)) {
                set[slot] = true;
                moved = true;
            }
        };
        for (const char32_t c : text) {
            const FontSlot slot = SlotOf(c, rules);
            if (slot == asciiSlot || slot == highAnsiSlot) {
                mark(asciiSlot);
                mark(highAnsiSlot);
            } else {
                mark(slot);
            }
        }
        if (!moved) {
            return set;
        }
    }
}

const ScriptTable* RunWriter::IntoComplexScript() const {
    const ScriptTable* const script = m_conversion.to().script;
    return script && script->complexScript ? script : nullptr;
}

// A run of text in a complex script: w:cs, and the script's language in w:lang w:bidi, where
// the schema puts them in w:rPr (w:cs before w:em, w:lang, w:eastAsianLayout, w:specVanish
// and w:oMath; w:lang before the last three).
void RunWriter::MarkComplexScript(pugi::xml_node rPr, const ScriptTable& script) const {
    const std::string& prefix = w.elementPrefix;
    auto before = [&](std::initializer_list<const char*> names) {
        for (const pugi::xml_node child : rPr.children()) {
            for (const char* name : names) {
                if (std::string_view(child.name()) == prefix + name) {
                    return child;
                }
            }
        }
        return pugi::xml_node();
    };
    if (!rPr.child(w.cs.c_str())) {
        const pugi::xml_node next =
            before({"em", "lang", "eastAsianLayout", "specVanish", "oMath"});
        next ? rPr.insert_child_before(w.cs.c_str(), next) : rPr.append_child(w.cs.c_str());
    }
    pugi::xml_node lang = rPr.child(w.lang.c_str());
    if (!lang) {
        const pugi::xml_node next = before({"eastAsianLayout", "specVanish", "oMath"});
        lang =
            next ? rPr.insert_child_before(w.lang.c_str(), next) : rPr.append_child(w.lang.c_str());
    }
    pugi::xml_attribute mark = lang.attribute(w.bidi.c_str());
    if (!mark) {
        mark = lang.append_attribute(w.bidi.c_str());
    }
    mark.set_value(std::string(script.language).c_str());
}

void RunWriter::SetFonts(pugi::xml_node run, const RunInfo& info, const Slots& slots) const {
    if (std::none_of(std::begin(slots), std::end(slots), [](bool set) { return set; })) {
        return;
    }
    pugi::xml_node rPr = run.child(w.rPr.c_str());
    if (!rPr) {
        rPr = run.prepend_child(w.rPr.c_str());
    }
    pugi::xml_node rFonts = rPr.child(w.rFonts.c_str());
    if (!rFonts) {
        // The schema puts w:rFonts first, after the character style if there is one.
        const pugi::xml_node rStyle = rPr.child(w.rStyle.c_str());
        rFonts = rStyle ? rPr.insert_child_after(w.rFonts.c_str(), rStyle)
                        : rPr.prepend_child(w.rFonts.c_str());
    }
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        if (!slots[s]) {
            continue;
        }
        rFonts.remove_attribute(w.slotTheme[s].c_str());
        pugi::xml_attribute name = rFonts.attribute(w.slot[s].c_str());
        if (!name) {
            name = rFonts.append_attribute(w.slot[s].c_str());
        }
        name.set_value(m_conversion.newFont.c_str());
    }
    if (const ScriptTable* const script = IntoComplexScript()) {
        MarkComplexScript(rPr, *script);
        AddComplexTwins(rPr, info.fonts);
    }
}

// The look of a run marked w:cs is the twins': each property that the run has, itself or by
// its styles, gets its twin beside it in the run, unless the twin is there at the same level
// or one nearer the run.
void RunWriter::AddComplexTwins(pugi::xml_node rPr, const RunFonts& fonts) const {
    for (std::size_t k = 0; k < kLookCount; ++k) {
        const RunFonts::Look& look = fonts.look[k];
        if (!look.value || look.twin) {
            continue;
        }
        pugi::xml_node twin = InsertRunProperty(rPr, w.lookTwin[k]);
        if (!look.value->empty()) {
            twin.append_attribute(w.val.c_str()) = look.value->c_str();
        }
    }
}

// A new property of a run, where the schema's sequence of w:rPr puts it: after the last of the
// properties that come before it.
pugi::xml_node RunWriter::InsertRunProperty(pugi::xml_node rPr, const std::string& name) const {
    static constexpr std::string_view kOrder[] = {"rStyle",
                                                  "rFonts",
                                                  "b",
                                                  "bCs",
                                                  "i",
                                                  "iCs",
                                                  "caps",
                                                  "smallCaps",
                                                  "strike",
                                                  "dstrike",
                                                  "outline",
                                                  "shadow",
                                                  "emboss",
                                                  "imprint",
                                                  "noProof",
                                                  "snapToGrid",
                                                  "vanish",
                                                  "webHidden",
                                                  "color",
                                                  "spacing",
                                                  "w",
                                                  "kern",
                                                  "position",
                                                  "sz",
                                                  "szCs",
                                                  "highlight",
                                                  "u",
                                                  "effect",
                                                  "bdr",
                                                  "shd",
                                                  "fitText",
                                                  "vertAlign",
                                                  "rtl",
                                                  "cs",
                                                  "em",
                                                  "lang",
                                                  "eastAsianLayout",
                                                  "specVanish",
                                                  "oMath"};
    const auto placeOf = [&](std::string_view element) -> std::optional<std::size_t> {
        if (!element.starts_with(w.elementPrefix)) {
            return std::nullopt;
        }
        element.remove_prefix(w.elementPrefix.size());
        const auto found = std::find(std::begin(kOrder), std::end(kOrder), element);
        return found == std::end(kOrder) ? std::nullopt
                                         : std::optional<std::size_t>(found - std::begin(kOrder));
    };
    const std::size_t place = placeOf(name).value_or(std::size(kOrder));
    pugi::xml_node after;
    for (const pugi::xml_node child : rPr.children()) {
        const std::optional<std::size_t> at = placeOf(child.name());
        if (at && *at < place) {
            after = child;
        }
    }
    return after ? rPr.insert_child_after(name.c_str(), after) : rPr.prepend_child(name.c_str());
}

}  // namespace akkharin::document::word
