#include "unicode_text.h"

#include <algorithm>
#include <array>

#include "text_bytes.h"
#include "normalization.h"

namespace akkharin {

namespace {

constexpr std::size_t kLongestHeldRun = 1 << 16;

bool IsLeadSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsTrailSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t character) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (character < 0x80) {
        out.push_back(byte(character));
    } else if (character < 0x800) {
        const char bytes[] = {byte(0xC0 | (character >> 6)), byte(0x80 | (character & 0x3F))};
        out.append(bytes, sizeof bytes);
    } else if (character < 0x10000) {
        const char bytes[] = {byte(0xE0 | (character >> 12)),
                              byte(0x80 | ((character >> 6) & 0x3F)),
                              byte(0x80 | (character & 0x3F))};
        out.append(bytes, sizeof bytes);
    } else {
        const char bytes[] = {
            byte(0xF0 | (character >> 18)), byte(0x80 | ((character >> 12) & 0x3F)),
            byte(0x80 | ((character >> 6) & 0x3F)), byte(0x80 | (character & 0x3F))};
        out.append(bytes, sizeof bytes);
    }
}

int DecodeUtf8At(std::string_view text, std::size_t at, char32_t* character) {
    return ReadUtf8At(text, at, character);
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

std::size_t InputDecoder::Decode(std::string_view bytes, bool last, CodePoints& out,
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

std::size_t InputDecoder::DecodeUtf8(std::string_view bytes, bool last, CodePoints& out) {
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

std::size_t InputDecoder::DecodeUtf16(std::string_view bytes, bool last, CodePoints& out) {
    const bool little = m_form == Form::utf16le;
    auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
    };
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const char16_t unit = unitAt(at);
        if (IsLeadSurrogate(unit)) {
            if (at + 4 > bytes.size()) {
                if (!last) {
                    break;
                }
            } else if (const char16_t trail = unitAt(at + 2); IsTrailSurrogate(trail)) {
                out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                              (static_cast<char32_t>(trail) - 0xDC00));
                at += 4;
                continue;
            }
        }
        if (IsLeadSurrogate(unit) || IsTrailSurrogate(unit)) {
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

namespace {

void AppendNormal(CodePointsView text, CodePoints& out) {
    if (!text.empty()) {
        normalization::AppendNfc(text, out);
    }
}

bool StartsAfresh(char32_t c) {
    // Every character below U+0300 does, which spares the call for most text.
    return c < 0x300 || normalization::HasBoundaryBefore(c);
}

}  // namespace

std::size_t NfcNormalizer::Normalize(CodePointsView text, bool last, CodePoints& out,
                                     std::vector<std::size_t>* marks) const {
    std::size_t end = text.size();
    if (!last) {
        // Cut before the last character that NFC never joins to what precedes it. A run of
        // combining marks longer than any real text would be is taken whole rather than held.
        std::size_t cut = text.size();
        while (cut > 1 && !StartsAfresh(text[cut - 1])) {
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
void NfcNormalizer::NormalizeStretches(CodePointsView text, CodePoints& out, std::size_t* marks,
                                       std::size_t markCount) const {
    constexpr std::size_t kLongestPlainStretch = 31;
    std::size_t given = 0;  // text before it is in out
    std::size_t stretch = 0;
    std::size_t mark = 0;
    for (std::size_t at = 1; at <= text.size(); ++at) {
        if (at < text.size() && !StartsAfresh(text[at])) {
            continue;
        }
        // text[stretch, at) is a stretch: NFC joins nothing across either end.
        const bool marked = mark < markCount && marks[mark] < at;
        if (marked || at - stretch > kLongestPlainStretch) {
            AppendNormal(text.substr(given, stretch - given), out);
            for (; mark < markCount && marks[mark] < at; ++mark) {
                marks[mark] = out.size();
            }
            if (at - stretch > kLongestPlainStretch) {
                NormalizeLongStretch(text.substr(stretch, at - stretch), out);
            } else {
                AppendNormal(text.substr(stretch, at - stretch), out);
            }
            given = at;
        }
        stretch = at;
    }
    AppendNormal(text.substr(given), out);
}

// The canonical order is a stable sort of each run of marks by combining class, which a count of
// each class does in one pass; ICU then has only to compose.
void NfcNormalizer::NormalizeLongStretch(CodePointsView stretch, CodePoints& out) const {
    CodePoints decomposed;
    decomposed.reserve(stretch.size());
    for (const char32_t c : stretch) {
        if (!normalization::AppendCanonicalDecomposition(c, decomposed)) {
            decomposed.push_back(c);
        }
    }
    CodePoints sorted;
    std::array<std::size_t, 257> first{};
    std::size_t run = 0;
    auto sortRun = [&](std::size_t end) {
        if (end - run < 2) {
            return;
        }
        first.fill(0);
        for (std::size_t i = run; i < end; ++i) {
            ++first[normalization::CombiningClass(decomposed[i]) + 1u];
        }
        for (std::size_t k = 1; k < first.size(); ++k) {
            first[k] += first[k - 1];
        }
        sorted.resize(end - run);
        for (std::size_t i = run; i < end; ++i) {
            sorted[first[normalization::CombiningClass(decomposed[i])]++] = decomposed[i];
        }
        std::copy(sorted.begin(), sorted.end(),
                  decomposed.begin() + static_cast<std::ptrdiff_t>(run));
    };
    for (std::size_t i = 0; i < decomposed.size(); ++i) {
        if (normalization::CombiningClass(decomposed[i]) == 0) {
            sortRun(i);
            run = i + 1;
        }
    }
    sortRun(decomposed.size());
    AppendNormal(decomposed, out);
}

}  // namespace akkharin

namespace akkharin {

void NfcNormalizer::NormalizeTracing(CodePointsView text, CodePoints& out,
                                     std::vector<std::uint32_t>& origins) const {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + 1;
        while (end < text.size() && !StartsAfresh(text[end])) {
            ++end;
        }
        const std::size_t before = out.size();
        Normalize(text.substr(start, end - start), true, out);
        origins.insert(origins.end(), out.size() - before, static_cast<std::uint32_t>(start));
        start = end;
    }
}

}  // namespace akkharin
