#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "theme_fonts.h"
#include "word_names.h"
#include "xml_part.h"

namespace akkharin::document::word {

// The fonts that one level of formatting (a run's own properties, a style, the defaults) gives,
// each slot unset where the level says nothing.
struct RunFonts {
    // A property of the look and its twin as a level gives them: the property's w:val, "" where
    // it has none, and whether the twin is there.
    struct Look {
        std::optional<std::string> value;
        bool twin = false;
    };

    std::array<std::optional<std::string>, kSlotCount> names;
    std::array<Look, kLookCount> look;
    std::optional<bool> complex;                  // set as complex script, by w:cs or w:rtl
    std::optional<bool> eastAsiaHint;             // w:rFonts w:hint
    std::optional<std::string> eastAsiaLanguage;  // w:lang w:eastAsia

    void Inherit(const RunFonts& from) {
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            if (!names[s]) {
                names[s] = from.names[s];
            }
        }
        if (!complex) {
            complex = from.complex;
        }
        if (!eastAsiaHint) {
            eastAsiaHint = from.eastAsiaHint;
        }
        if (!eastAsiaLanguage) {
            eastAsiaLanguage = from.eastAsiaLanguage;
        }
        for (std::size_t k = 0; k < kLookCount; ++k) {
            if (!look[k].value && !look[k].twin) {
                look[k] = from.look[k];
            }
        }
    }
};

// What one level of formatting gives: a run's properties, a style's, the defaults'.
RunFonts ReadRunFonts(pugi::xml_node rPr, const WordNames& w, const ThemeFonts& theme);

// The styles part, read once: each style's fonts with those of the styles it is based on.
class WordStyles {
  public:
    WordStyles() = default;
    WordStyles(const XmlPart& part, const ThemeFonts& theme) {
        const std::optional<WordNames> names = WordNamesOf(part);
        if (!names) {
            return;
        }
        const WordNames& w = *names;
        m_defaults = ReadRunFonts(part.root()
                                      .child(w.docDefaults.c_str())
                                      .child(w.rPrDefault.c_str())
                                      .child(w.rPr.c_str()),
                                  w, theme);
        for (const pugi::xml_node style : part.root().children(w.style.c_str())) {
            const std::string id = style.attribute(w.styleId.c_str()).value();
            const std::string_view type = style.attribute(w.type.c_str()).value();
            const std::string_view isDefault = style.attribute(w.isDefault.c_str()).value();
            if (isDefault == "1" || isDefault == "true" || isDefault == "on") {
                if (type == "paragraph") {
                    m_defaultParagraph = id;
                } else if (type == "character") {
                    m_defaultCharacter = id;
                }
            }
            Entry& entry = m_styles[id];
            entry.basedOn = style.child(w.basedOn.c_str()).attribute(w.val.c_str()).value();
            entry.fonts = ReadRunFonts(style.child(w.rPr.c_str()), w, theme);
            if (type == "table") {
                ReadTableFonts(style, w, theme);
            }
        }
    }

    // The fonts that a table style names, for its whole table and its conditional parts (the
    // first row, odd columns), by the style's name. They are not read for the text in tables.
    struct TableFonts {
        std::string style;
        std::vector<std::string> fonts;
    };
    const std::vector<TableFonts>& tableFonts() const { return m_tableFonts; }

    const RunFonts& defaults() const { return m_defaults; }
    const std::string& defaultParagraph() const { return m_defaultParagraph; }
    const std::string& defaultCharacter() const { return m_defaultCharacter; }

    // The style's fonts with those it inherits; nothing for a style that is not there. A chain
    // of styles that comes back on itself ends where it does.
    const RunFonts& Style(const std::string& id) {
        static const RunFonts kNone;
        Entry* const style = Find(id);
        if (!style) {
            return kNone;
        }
        std::vector<Entry*> chain;
        Entry* entry = style;
        while (entry && !entry->resolved && !entry->visiting) {
            entry->visiting = true;
            chain.push_back(entry);
            entry = Find(entry->basedOn);
        }
        const RunFonts* base = entry && entry->resolved ? &entry->fonts : nullptr;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (base) {
                (*it)->fonts.Inherit(*base);
            }
            (*it)->resolved = true;
            base = &(*it)->fonts;
        }
        return style->fonts;
    }

  private:
    void ReadTableFonts(pugi::xml_node style, const WordNames& w, const ThemeFonts& theme) {
        TableFonts table;
        const pugi::xml_attribute name = style.child(w.name.c_str()).attribute(w.val.c_str());
        table.style = name ? name.value() : style.attribute(w.styleId.c_str()).value();
        const auto add = [&](pugi::xml_node rPr) {
            for (const std::optional<std::string>& font : ReadRunFonts(rPr, w, theme).names) {
                if (font) {
                    table.fonts.push_back(*font);
                }
            }
        };
        add(style.child(w.rPr.c_str()));
        for (const pugi::xml_node part : style.children(w.tblStylePr.c_str())) {
            add(part.child(w.rPr.c_str()));
        }
        if (!table.fonts.empty()) {
            m_tableFonts.push_back(std::move(table));
        }
    }

    struct Entry {
        std::string basedOn;
        RunFonts fonts;
        bool visiting = false;
        bool resolved = false;
    };
    Entry* Find(const std::string& id) {
        const auto found = m_styles.find(id);
        return found == m_styles.end() ? nullptr : &found->second;
    }

    std::unordered_map<std::string, Entry> m_styles;  // its entries never move
    std::vector<TableFonts> m_tableFonts;
    RunFonts m_defaults;
    std::string m_defaultParagraph;
    std::string m_defaultCharacter;
};

}  // namespace akkharin::document::word
