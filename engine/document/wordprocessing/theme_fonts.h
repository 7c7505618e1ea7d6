#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "word_names.h"
#include "xml_part.h"

namespace akkharin::document::word {

// The theme's fonts, named in runs as "minorHAnsi", "majorBidi" and so on.
class ThemeFonts {
  public:
    ThemeFonts() = default;
    explicit ThemeFonts(const XmlPart& theme) {
        const std::optional<std::string> a =
            NamespacePrefix(theme.root(), {kDrawingNamespaces[0], kDrawingNamespaces[1]});
        if (!a) {
            return;
        }
        const pugi::xml_node scheme =
            theme.root().child((*a + "themeElements").c_str()).child((*a + "fontScheme").c_str());
        const char* scripts[] = {"latin", "ea", "cs"};
        for (std::size_t major = 0; major < 2; ++major) {
            const pugi::xml_node fonts =
                scheme.child((*a + (major ? "majorFont" : "minorFont")).c_str());
            for (std::size_t script = 0; script < 3; ++script) {
                const pugi::xml_attribute typeface =
                    fonts.child((*a + scripts[script]).c_str()).attribute("typeface");
                if (typeface) {
                    m_fonts[major][script] = typeface.value();
                }
            }
        }
    }

    std::optional<std::string> Font(std::string_view name) const {
        std::size_t major = 0;
        if (name.starts_with("major")) {
            major = 1;
        } else if (!name.starts_with("minor")) {
            return std::nullopt;
        }
        const std::string_view script = name.substr(5);
        const std::size_t which = script == "EastAsia" ? 1 : script == "Bidi" ? 2 : 0;
        return m_fonts[major][which];
    }

  private:
    std::optional<std::string> m_fonts[2][3];  // minor, major; latin, east Asian, complex
};

}  // namespace akkharin::document::word
