#include "word_styles.h"

namespace akkharin::document::word {

RunFonts ReadRunFonts(pugi::xml_node rPr, const WordNames& w, const ThemeFonts& theme) {
    RunFonts fonts;
    if (const pugi::xml_node rFonts = rPr.child(w.rFonts.c_str())) {
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            // A theme font, where one is named, is used instead of the plain name beside it.
            if (const pugi::xml_attribute themed = rFonts.attribute(w.slotTheme[s].c_str())) {
                fonts.names[s] = theme.Font(themed.value());
            }
            if (!fonts.names[s]) {
                if (const pugi::xml_attribute plain = rFonts.attribute(w.slot[s].c_str())) {
                    fonts.names[s] = plain.value();
                }
            }
        }
        if (const pugi::xml_attribute hint = rFonts.attribute(w.hint.c_str())) {
            fonts.eastAsiaHint = std::string_view(hint.value()) == "eastAsia";
        }
    }
    if (const pugi::xml_attribute language =
            rPr.child(w.lang.c_str()).attribute(w.slot[eastAsiaSlot].c_str())) {
        fonts.eastAsiaLanguage = language.value();
    }
    for (const std::string* toggle : {&w.cs, &w.rtl}) {
        if (const pugi::xml_node node = rPr.child(toggle->c_str())) {
            fonts.complex = fonts.complex.value_or(false) || OnOff(node, w);
        }
    }
    for (std::size_t k = 0; k < kLookCount; ++k) {
        if (const pugi::xml_node property = rPr.child(w.look[k].c_str())) {
            fonts.look[k].value = property.attribute(w.val.c_str()).value();
        }
        fonts.look[k].twin = rPr.child(w.lookTwin[k].c_str());
    }
    return fonts;
}

}  // namespace akkharin::document::word
