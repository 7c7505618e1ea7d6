#include "fonts.h"

#include <vector>

#include "schemes.h"

namespace akkharin::cli {

std::span<const FontName> FontNames() {
    static const std::vector<FontName> names = [] {
        std::vector<FontName> fonts;
        for (const Scheme& scheme : Schemes()) {
            if (scheme.IsFont()) {
                fonts.push_back({scheme.font, scheme.name, scheme.displayName});
            }
        }
        return fonts;
    }();
    return names;
}

std::optional<TargetFont> FindFont(std::string_view codeOrName) {
    const Scheme* const scheme = FindScheme(codeOrName);
    if (!scheme || !scheme->IsFont()) {
        return std::nullopt;
    }
    return scheme->font;
}

}  // namespace akkharin::cli
