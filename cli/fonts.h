#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "target_font.h"

namespace akkharin::cli {

// How the converter names a font on its command line and in --list-fonts.
struct FontName {
    TargetFont code;
    std::string_view option;   // the name accepted by --font
    std::string_view caption;  // the font's own display name, as a word processor lists it
};

std::span<const FontName> FontNames();

// A code "1" to "5" or an option name in any letter case; nothing for anything else.
std::optional<TargetFont> FindFont(std::string_view codeOrName);

}  // namespace akkharin::cli
