#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "font_slot.h"

namespace akkharin::document {
class XmlPart;
}

namespace akkharin::document::word {

// Transitional and Strict Office Open XML spell every namespace differently.
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kWordNamespaces[] = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main",
};
inline constexpr std::string_view kDrawingNamespaces[] = {
    "http://schemas.openxmlformats.org/drawingml/2006/main",
    "http://purl.oclc.org/ooxml/drawingml/main",
};

// The properties of a run's look that have a twin for complex script (w:sz and w:szCs): Word
// draws text marked w:cs with the twins alone.
constexpr std::size_t kLookCount = 3;

// The element and attribute names of WordprocessingML as one part spells them: its elements with
// the prefix w (empty where the part makes WordprocessingML its default namespace), its attributes
// with a, which an attribute always needs.
struct WordNames {
    WordNames(const std::string& w, const std::string& a);

    std::string elementPrefix, attributePrefix;
    // Elements.
    std::string p, r, t, delText, sym, rPr, pPr, rFonts, rStyle, pStyle, rtl, cs, lang;
    std::string ruby, rt, rubyBase, charset, name;
    std::string lastRenderedPageBreak, softHyphen;
    std::string style, docDefaults, rPrDefault, font, basedOn;
    std::string sdt, sdtPr, sdtContent, dataBinding, plainText;
    std::string fldChar, instrText, ffData, textInput, formDefault, tblStylePr, fldSimple;
    std::array<std::string, kLookCount> look;      // size, bold, italic
    std::array<std::string, kLookCount> lookTwin;  // the same for complex script
    // Attributes.
    std::string val, nameAttribute, fontAttribute, character, hint, styleId, type, isDefault;
    std::string xpath, prefixMappings, storeItemID, fldCharType, instr, bidi;
    std::array<std::string, kSlotCount> slot;
    std::array<std::string, kSlotCount> slotTheme;
};

// The names of a part that is only read; nothing for a part that is not WordprocessingML. Where
// the part binds WordprocessingML to no prefix, none of its attributes can be in it.
std::optional<WordNames> WordNamesOf(const XmlPart& part);

// The names of a part that is edited, whose root is made to bind WordprocessingML to a prefix for
// the attributes that editing writes, if it binds it to none.
std::optional<WordNames> EditedWordNamesOf(XmlPart& part);

// Whether a toggle property (w:b, w:cs) is on: it is unless its w:val says otherwise.
bool OnOff(pugi::xml_node toggle, const WordNames& w);

// A qualified name without its prefix.
std::string_view LocalName(std::string_view name);

}  // namespace akkharin::document::word
