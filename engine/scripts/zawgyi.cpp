#include "scripts/zawgyi.h"

#include "unicode_text.h"

namespace akkharin {

namespace {

bool IsMyanmar(char32_t c) {
    return c >= 0x1000 && c <= 0x109F;
}

}  // namespace

bool LooksLikeZawgyi(std::string_view utf8) {
    std::size_t evidence = 0;
    std::size_t letters = 0;
    char32_t before = U' ';
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const int length = DecodeUtf8At(utf8, at, &c);
        if (length <= 0) {
            break;  // not UTF-8, or a character cut at the sample's end
        }
        at += static_cast<std::size_t>(length);
        if (IsMyanmar(c)) {
            ++letters;
            if ((c == 0x1031 && !IsMyanmar(before)) || (c >= 0x1060 && c <= 0x1097)) {
                ++evidence;
            }
        }
        before = c;
    }
    // One sign of it in a line or two, two in anything longer: a stray ေ is no encoding.
    return evidence >= 2 || (evidence == 1 && letters < 40);
}

}  // namespace akkharin
