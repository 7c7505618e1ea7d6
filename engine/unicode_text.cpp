#include "unicode_text.h"

#include <unicode/normalizer2.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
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

void InputDecoder::NoteDamage(DamagedUnit::Kind kind, std::size_t at, std::uint32_t what) {
    if (m_lastDamagedLine != m_line) {
        m_lastDamagedLine = m_line;
        ++m_damagedLines;
    }
    if (m_damaged) {
        m_damaged->push_back({kind, at, what});
    }
}

std::size_t InputDecoder::Decode(std::string_view bytes, bool last, CodeUnits& out,
                                 std::vector<DamagedUnit>* damaged) {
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
    m_damaged = damaged;
    taken += m_form == Form::utf8 ? DecodeUtf8(bytes, last, out) : DecodeUtf16(bytes, last, out);
    m_damaged = nullptr;
    return taken;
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
            NoteDamage(DamagedUnit::notUtf8, out.size(), byte);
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
        if (U16_IS_SURROGATE(unit)) {
            // A surrogate without its partner stands for no character.
            NoteDamage(DamagedUnit::loneSurrogate, out.size(), unit);
            out.push_back(U'\uFFFD');
        } else {
            out.push_back(unit);
        }
        m_line += unit == kLf;
        at += 2;
    }
    if (last && at < bytes.size()) {
        NoteDamage(DamagedUnit::halfUnit, out.size(), static_cast<unsigned char>(bytes[at]));
        out.push_back(U'\uFFFD');
        at = bytes.size();
    }
    return at;
}

NfcNormalizer::NfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    m_normalizer = icu::Normalizer2::getNFCInstance(status);
    m_decomposer = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU has no NFC data");
    }
}

namespace {

void AppendNormal(const icu::Normalizer2& nfc, CodeUnitsView text, CodeUnits& out) {
    if (text.empty()) {
        return;
    }
    const icu::UnicodeString source = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normal = nfc.normalize(source, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("text could not be normalised");
    }
    for (int32_t i = 0; i < normal.length();) {
        const UChar32 c = normal.char32At(i);
        out.push_back(static_cast<char32_t>(c));
        i += U16_LENGTH(c);
    }
}

bool StartsAfresh(const icu::Normalizer2& nfc, char32_t c) {
    // Every character below U+0300 does, which spares the call for most text.
    return c < 0x300 || nfc.hasBoundaryBefore(static_cast<UChar32>(c));
}

}  // namespace

std::size_t NfcNormalizer::Normalize(CodeUnitsView text, bool last, CodeUnits& out,
                                     std::vector<std::size_t>* marks) const {
    const auto& nfc = *static_cast<const icu::Normalizer2*>(m_normalizer);
    std::size_t end = text.size();
    if (!last) {
        // Cut before the last character that NFC never joins to what precedes it. A run of
        // combining marks longer than any real text would be is taken whole rather than held.
        std::size_t cut = text.size();
        while (cut > 1 && !StartsAfresh(nfc, text[cut - 1])) {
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
    std::size_t markCount = 0;
    if (marks) {
        while (markCount < marks->size() && (*marks)[markCount] < end) {
            ++markCount;
        }
    }
    NormalizeStretches(text.substr(0, end), out, marks ? marks->data() : nullptr, markCount);
    return end;
}

// ICU puts the combining marks of a stretch in their canonical order by inserting each among
// those before it, which takes time in the square of their number. A few marks on a letter is
// all that real text has; a stretch longer than a letter and the 30 marks that Unicode's
// stream-safe text allows is put in order here first, after which each insertion is at the end.
// Marks are cut out of the ICU calls as stretches of their own, so that where each goes is known.
void NfcNormalizer::NormalizeStretches(CodeUnitsView text, CodeUnits& out, std::size_t* marks,
                                       std::size_t markCount) const {
    constexpr std::size_t kLongestPlainStretch = 31;
    const auto& nfc = *static_cast<const icu::Normalizer2*>(m_normalizer);
    std::size_t given = 0;  // text before it is in out
    std::size_t stretch = 0;
    std::size_t mark = 0;
    for (std::size_t at = 1; at <= text.size(); ++at) {
        if (at < text.size() && !StartsAfresh(nfc, text[at])) {
            continue;
        }
        // text[stretch, at) is a stretch: NFC joins nothing across either end.
        const bool marked = mark < markCount && marks[mark] < at;
        if (marked || at - stretch > kLongestPlainStretch) {
            AppendNormal(nfc, text.substr(given, stretch - given), out);
            for (; mark < markCount && marks[mark] < at; ++mark) {
                marks[mark] = out.size();
            }
            if (at - stretch > kLongestPlainStretch) {
                NormalizeLongStretch(text.substr(stretch, at - stretch), out);
            } else {
                AppendNormal(nfc, text.substr(stretch, at - stretch), out);
            }
            given = at;
        }
        stretch = at;
    }
    AppendNormal(nfc, text.substr(given), out);
}

// The canonical order is a stable sort of each run of marks by combining class, which a count of
// each class does in one pass; ICU then has only to compose.
void NfcNormalizer::NormalizeLongStretch(CodeUnitsView stretch, CodeUnits& out) const {
    const auto& nfc = *static_cast<const icu::Normalizer2*>(m_normalizer);
    const auto& nfd = *static_cast<const icu::Normalizer2*>(m_decomposer);
    CodeUnits decomposed;
    decomposed.reserve(stretch.size());
    icu::UnicodeString mapping;
    for (const char32_t c : stretch) {
        if (!nfd.getDecomposition(static_cast<UChar32>(c), mapping)) {
            decomposed.push_back(c);
            continue;
        }
        for (int32_t i = 0; i < mapping.length();) {
            const UChar32 unit = mapping.char32At(i);
            decomposed.push_back(static_cast<char32_t>(unit));
            i += U16_LENGTH(unit);
        }
    }
    CodeUnits sorted;
    std::array<std::size_t, 257> first{};
    std::size_t run = 0;
    auto sortRun = [&](std::size_t end) {
        if (end - run < 2) {
            return;
        }
        first.fill(0);
        for (std::size_t i = run; i < end; ++i) {
            ++first[nfd.getCombiningClass(static_cast<UChar32>(decomposed[i])) + 1u];
        }
        for (std::size_t k = 1; k < first.size(); ++k) {
            first[k] += first[k - 1];
        }
        sorted.resize(end - run);
        for (std::size_t i = run; i < end; ++i) {
            sorted[first[nfd.getCombiningClass(static_cast<UChar32>(decomposed[i]))]++] =
                decomposed[i];
        }
        std::copy(sorted.begin(), sorted.end(),
                  decomposed.begin() + static_cast<std::ptrdiff_t>(run));
    };
    for (std::size_t i = 0; i < decomposed.size(); ++i) {
        if (nfd.getCombiningClass(static_cast<UChar32>(decomposed[i])) == 0) {
            sortRun(i);
            run = i + 1;
        }
    }
    sortRun(decomposed.size());
    AppendNormal(nfc, decomposed, out);
}

}  // namespace akkharin

namespace akkharin {

void NfcNormalizer::NormalizeTracing(CodeUnitsView text, CodeUnits& out,
                                     std::vector<std::uint32_t>& origins) const {
    const auto& nfc = *static_cast<const icu::Normalizer2*>(m_normalizer);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + 1;
        while (end < text.size() && !StartsAfresh(nfc, text[end])) {
            ++end;
        }
        const std::size_t before = out.size();
        Normalize(text.substr(start, end - start), true, out);
        origins.insert(origins.end(), out.size() - before, static_cast<std::uint32_t>(start));
        start = end;
    }
}

}  // namespace akkharin
