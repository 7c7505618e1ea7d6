#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "akkharin/ascii.h"
#include "word_names.h"
#include "xml_part.h"

namespace akkharin::document::word {

// The document's table of the fonts it uses (w:fonts), where Word notes each font's character
// set: 02 (symbol) for a font whose letters are pictures, 86 (GB2312) and 88 (Big5) for the
// Chinese ones.
class FontTable {
  public:
    FontTable() = default;
    explicit FontTable(const XmlPart& part) {
        const std::optional<WordNames> names = WordNamesOf(part);
        if (!names) {
            return;
        }
        for (const pugi::xml_node font : part.root().children(names->font.c_str())) {
            const pugi::xml_attribute charset =
                font.child(names->charset.c_str()).attribute(names->val.c_str());
            if (charset) {
                m_charsets[AsciiLowered(font.attribute(names->nameAttribute.c_str()).value())] =
                    AsciiLowered(charset.value());
            }
        }
    }

    bool IsSymbol(std::string_view font) const { return Charset(font) == "02"; }
    bool IsChinese(std::string_view font) const {
        const std::string_view charset = Charset(font);
        return charset == "86" || charset == "88";
    }

  private:
    std::string_view Charset(std::string_view font) const {
        const auto found = m_charsets.find(AsciiLowered(font));
        return found == m_charsets.end() ? std::string_view() : std::string_view(found->second);
    }

    std::unordered_map<std::string, std::string> m_charsets;  // by the font's name in lower case
};

}  // namespace akkharin::document::word
