#include "conversion/roman_words.h"

#include "detection/word_evidence.h"
#include "unicode_text.h"

namespace akkharin {

void LeftInRoman::Add(std::u32string_view word) {
    ++words;
    if (first.size() < kShown) {
        std::string utf8;
        for (const char32_t c : word) {
            AppendUtf8(utf8, c);
        }
        first.push_back(std::move(utf8));
    }
}

void LeftInRoman::Add(const LeftInRoman& other) {
    words += other.words;
    for (const std::string& word : other.first) {
        if (first.size() < kShown) {
            first.push_back(word);
        }
    }
}

void WritePaliWords(const ScriptWriter& writer, std::u32string_view roman, std::u32string& out,
                    std::vector<std::uint32_t>* origins, LeftInRoman& left) {
    // The stretches that stay as they are, as [start, end) of roman.
    thread_local std::vector<std::pair<std::size_t, std::size_t>> kept;
    kept.clear();
    detection::FindWordsNotPali(roman, kept);
    for (const auto& [start, end] : kept) {
        left.Add(roman.substr(start, end - start));
    }
    if (kept.empty()) {
        writer.Write(roman, out, origins);
        return;
    }
    // Between the words kept, the text is written in pieces that start and end beside a
    // character that is no letter, which the writer takes as the end of a word either way.
    std::size_t from = 0;
    thread_local std::vector<std::uint32_t> pieceOrigins;
    const auto write = [&](std::size_t start, std::size_t end) {
        if (start == end) {
            return;
        }
        pieceOrigins.clear();
        writer.Write(roman.substr(start, end - start), out, origins ? &pieceOrigins : nullptr);
        if (origins) {
            for (const std::uint32_t origin : pieceOrigins) {
                origins->push_back(origin + static_cast<std::uint32_t>(start));
            }
        }
    };
    for (const auto& [start, end] : kept) {
        write(from, start);
        out.append(roman.substr(start, end - start));
        if (origins) {
            for (std::size_t i = start; i < end; ++i) {
                origins->push_back(static_cast<std::uint32_t>(i));
            }
        }
        from = end;
    }
    write(from, roman.size());
}

std::string LeftInRomanMessage(const LeftInRoman& left) {
    std::string text =
        std::to_string(left.words) +
        (left.words == 1 ? " word is not Pali and was" : " words are not Pali and were") +
        " left in Roman (";
    for (std::size_t i = 0; i < left.first.size(); ++i) {
        text += (i ? ", " : "") + left.first[i];
    }
    return text + (left.words > left.first.size() ? ", \xE2\x80\xA6)" : ")");
}

}  // namespace akkharin
