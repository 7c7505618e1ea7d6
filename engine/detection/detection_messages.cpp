#include "detection/detection_messages.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "detection/scheme_detection.h"
#include "unicode_text.h"

namespace akkharin {

namespace detection {

std::string Count(std::string_view what, std::size_t n) {
    return std::string(what) + "\xC3\x97" + std::to_string(n);  // ×
}

std::string MostUsed(const std::map<std::string_view, std::size_t>& counts) {
    std::vector<std::pair<std::string_view, std::size_t>> sorted(counts.begin(), counts.end());
    std::stable_sort(std::begin(sorted), std::end(sorted),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (std::size_t i = 0; i < sorted.size() && i < 3; ++i) {
        text += (i ? " " : "") + Count(sorted[i].first, sorted[i].second);
    }
    return text;
}

std::string AsWindows1252(const std::array<std::size_t, 256>& seen) {
    std::map<std::string_view, std::size_t> counts;
    static const std::array<std::string, 256> characters = [] {
        std::array<std::string, 256> all;
        for (std::size_t byte = 0x80; byte < 256; ++byte) {
            AppendUtf8(all[byte], Windows1252ToUnicode(static_cast<unsigned char>(byte)));
        }
        return all;
    }();
    for (std::size_t byte = 0x80; byte < 256; ++byte) {
        if (seen[byte] > 0) {
            counts[characters[byte]] += seen[byte];
        }
    }
    return MostUsed(counts) + " in Windows-1252";
}

std::string LackingLetters(const WordEvidence& words) {
    if (words.lacking.empty()) {
        return {};
    }
    std::vector<std::pair<char32_t, std::size_t>> sorted(words.lacking.begin(),
                                                         words.lacking.end());
    std::stable_sort(std::begin(sorted), std::end(sorted),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::size_t total = 0;
    for (const auto& [letter, count] : sorted) {
        total += count;
    }
    // Sanskrit when its letters are at least half of those Pali does not have.
    const bool sanskrit = words.sanskrit > 0 && 2 * words.sanskrit >= total;
    std::string text = sanskrit ? "Sanskrit letters " : "";
    std::size_t shown = 0;
    for (const auto& [letter, count] : sorted) {
        if (shown == 3) {
            break;
        }
        if (sanskrit && !IsSanskritLetter(letter)) {
            continue;
        }
        std::string utf8;
        AppendUtf8(utf8, letter);
        text += (shown++ ? " " : "") + Count(utf8, count);
    }
    return sanskrit ? text : text + " (letters Pali does not have)";
}

std::string NotPaliEvidence(std::string prefix, const WordEvidence& words) {
    return (prefix.empty() ? "" : prefix + ", ") + DescribeWords(words);
}

}  // namespace detection

std::string RivalNames(const SchemeGuess& guess) {
    std::string names;
    for (std::size_t i = 0; i < guess.rivals.size(); ++i) {
        names += i == 0                         ? ""
                 : i + 1 == guess.rivals.size() ? (guess.rivals.size() == 2 ? " from " : " or ")
                                                : ", ";
        names += guess.rivals[i]->name;
    }
    return names;
}

std::string NotPaliMessage(const std::string& file, const std::string& giveFrom) {
    return file + " does not look like Pali in any of the schemes: " + giveFrom;
}

std::string UndecidedMessage(const SchemeGuess& guess, const std::string& file,
                             const std::string& giveFrom) {
    return "cannot tell " + RivalNames(guess) + " in " + file +
           (guess.difference.empty() ? "" : " (" + guess.difference + ")") + ": " + giveFrom;
}

}  // namespace akkharin
