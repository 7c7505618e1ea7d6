#include "unicode_text.h"

#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <stdexcept>

namespace akkharin {

namespace {

constexpr char32_t kLf = U'\n';
constexpr std::size_t kLongestHeldRun = 1 << 16;

// Windows-1252 as ICU knows it. The five bytes it leaves undefined are taken as the C1 controls
// of the same value, so that every byte reads as some character and none is lost.
const std::array<char32_t, 256>& Windows1252Table() {
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> result{};
        UErrorCode status = U_ZERO_ERROR;
        UConverter* const converter = ucnv_open("windows-1252", &status);
        if (U_FAILURE(status)) {
            throw std::runtime_error("ICU has no Windows-1252 converter");
        }
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        for (unsigned byte = 0; byte < 256; ++byte) {
            const char source = static_cast<char>(byte);
            UChar target[4];
            status = U_ZERO_ERROR;
            const int32_t length = ucnv_toUChars(converter, target, 4, &source, 1, &status);
            result[byte] = U_SUCCESS(status) && length == 1 ? target[0] : byte;
        }
        ucnv_close(converter);
        return result;
    }();
    return table;
}

}  // namespace

char32_t Windows1252ToUnicode(unsigned char byte) {
    return Windows1252Table()[byte];
}

int UnicodeToWindows1252(char32_t character) {
    if (character < 0x80) {
        return static_cast<int>(character);
    }
    const auto& table = Windows1252Table();
    for (unsigned byte = 0x80; byte < 256; ++byte) {
        if (table[byte] == character) {
            return static_cast<int>(byte);
        }
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t character) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(character));
    out.append(bytes, static_cast<std::size_t>(length));
}

int DecodeUtf8At(std::string_view text, std::size_t at, char32_t* character) {
    const auto* const bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    auto index = static_cast<int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(bytes, index, length, c);
    if (c >= 0) {
        *character = static_cast<char32_t>(c);
        return index - static_cast<int32_t>(at);
    }
    // Cut short only if the bytes so far are a valid beginning that runs into the end.
    if (index == length && U8_IS_LEAD(bytes[at]) &&
        length - static_cast<int32_t>(at) < U8_COUNT_TRAIL_BYTES(bytes[at]) + 1) {
        return -1;
    }
    return 0;
}

void InputDecoder::NoteInvalid() {
    if (m_lastInvalidLine != m_line) {
        m_lastInvalidLine = m_line;
        ++m_linesNotUtf8;
    }
}

std::size_t InputDecoder::Decode(std::string_view bytes, bool last, CodeUnits& out) {
    if (m_fontBytes) {
        for (const char byte : bytes) {
            out.push_back(static_cast<unsigned char>(byte));
        }
        return bytes.size();
    }
    std::size_t taken = 0;
    if (m_form == Form::undecided) {
        if (!m_lookForBom) {
            m_form = Form::utf8;
        } else if (bytes.size() < 3 && !last) {
            return 0;
        } else if (bytes.starts_with("\xEF\xBB\xBF")) {
            m_form = Form::utf8;
            taken = 3;
        } else if (bytes.starts_with("\xFF\xFE")) {
            m_form = Form::utf16le;
            taken = 2;
        } else if (bytes.starts_with("\xFE\xFF")) {
            m_form = Form::utf16be;
            taken = 2;
        } else {
            m_form = Form::utf8;
        }
    }
    bytes.remove_prefix(taken);
    return taken +
           (m_form == Form::utf8 ? DecodeUtf8(bytes, last, out) : DecodeUtf16(bytes, last, out));
}

std::size_t InputDecoder::DecodeUtf8(std::string_view bytes, bool last, CodeUnits& out) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            out.push_back(byte);
            m_line += byte == kLf;
            ++at;
            continue;
        }
        char32_t character = 0;
        const int length = DecodeUtf8At(bytes, at, &character);
        if (length > 0) {
            out.push_back(character);
            at += static_cast<std::size_t>(length);
        } else if (length < 0 && !last) {
            break;
        } else {
            NoteInvalid();
            out.push_back(Windows1252ToUnicode(byte));
            ++at;
        }
    }
    return at;
}

std::size_t InputDecoder::DecodeUtf16(std::string_view bytes, bool last, CodeUnits& out) {
    const bool little = m_form == Form::utf16le;
    auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
    };
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const char16_t unit = unitAt(at);
        if (U16_IS_LEAD(unit)) {
            if (at + 4 > bytes.size()) {
                if (!last) {
                    break;
                }
            } else if (const char16_t trail = unitAt(at + 2); U16_IS_TRAIL(trail)) {
                out.push_back(static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, trail)));
                at += 4;
                continue;
            }
        }
        // A surrogate without its partner stands for no character.
        out.push_back(U16_IS_SURROGATE(unit) ? U'\uFFFD' : unit);
        m_line += unit == kLf;
        at += 2;
    }
    if (last && at < bytes.size()) {
        out.push_back(U'\uFFFD');  // half a unit at the end of the file
        at = bytes.size();
    }
    return at;
}

NfcNormalizer::NfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    m_normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU has no NFC data");
    }
}

std::size_t NfcNormalizer::Normalize(CodeUnitsView text, bool last, CodeUnits& out) const {
    const auto* const nfc = static_cast<const icu::Normalizer2*>(m_normalizer);
    std::size_t end = text.size();
    if (!last) {
        // Cut before the last character that NFC never joins to what precedes it. A run of
        // combining marks longer than any real text would be is taken whole rather than held.
        std::size_t cut = text.size();
        while (cut > 1 && !nfc->hasBoundaryBefore(static_cast<UChar32>(text[cut - 1]))) {
            --cut;
        }
        end = cut - 1;
        if (end == 0 && text.size() > kLongestHeldRun) {
            end = text.size();
        }
    }
    if (end == 0) {
        return 0;
    }
    const icu::UnicodeString source = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(end));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normal = nfc->normalize(source, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("text could not be normalised");
    }
    for (int32_t i = 0; i < normal.length();) {
        const UChar32 c = normal.char32At(i);
        out.push_back(static_cast<char32_t>(c));
        i += U16_LENGTH(c);
    }
    return end;
}

}  // namespace akkharin

namespace akkharin {

void NfcNormalizer::NormalizeTracing(CodeUnitsView text, CodeUnits& out,
                                     std::vector<std::uint32_t>& origins) const {
    const auto* const nfc = static_cast<const icu::Normalizer2*>(m_normalizer);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + 1;
        while (end < text.size() && !nfc->hasBoundaryBefore(static_cast<UChar32>(text[end]))) {
            ++end;
        }
        const std::size_t before = out.size();
        Normalize(text.substr(start, end - start), true, out);
        origins.insert(origins.end(), out.size() - before, static_cast<std::uint32_t>(start));
        start = end;
    }
}

}  // namespace akkharin
