/*
 * Recognises a text written in one of the scripts by counting letters. The script tables give each
 * script a range of code points, built on first use and kept for later calls. The sample is then
 * decoded one character at a time, each falling to the Roman count, to one script's count or to
 * neither. The largest script count wins only if it also exceeds the Roman one.
 */
#include "detection/script_detection.h"

#include <algorithm>
#include <array>
#include <vector>

#include "scripts/script_tables.h"
#include "unicode_text.h"

namespace akkharin {

namespace {

// A script's letters lie in its block: from the first to the last code point of its table, and
// for Thai the private-use letters of its Pali fonts.
struct Block {
    const Scheme* scheme;
    char32_t first;
    char32_t last;
};

const std::vector<Block>& Blocks() {
    static const std::vector<Block> blocks = [] {
        std::vector<Block> all;
        for (const Scheme& scheme : ScriptSchemes()) {
            // The range starts inverted, first at the highest code point and last at 0, so the
            // first letter taken sets both ends.
            Block block{&scheme, 0x10FFFF, 0};
            auto take = [&](std::string_view text) {
                for (std::size_t at = 0; at < text.size();) {
                    char32_t c = 0;
                    const int length = DecodeUtf8At(text, at, &c);
                    if (length <= 0) {
                        return;
                    }
                    block.first = std::min(block.first, c);
                    block.last = std::max(block.last, c);
                    at += static_cast<std::size_t>(length);
                }
            };
            for (const std::string_view c : scheme.script->consonants) {
                take(c);
            }
            for (const ScriptVowel& v : scheme.script->vowels) {
                take(v.independent);
                take(v.sign);
            }
            all.push_back(block);
        }
        return all;
    }();
    return blocks;
}

bool IsRomanPaliLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == 0x0101 || c == 0x012B ||
           c == 0x016B || (c >= 0x1E00 && c <= 0x1EFF) || c == 0x00F1 || c == 0x00D1;
}

}  // namespace

std::optional<SchemeGuess> DetectScript(std::string_view sample) {
    const std::vector<Block>& blocks = Blocks();
    std::vector<std::size_t> counts(blocks.size());
    std::size_t roman = 0;
    // A byte order mark is stepped over.
    for (std::size_t at = sample.starts_with("\xEF\xBB\xBF") ? 3 : 0; at < sample.size();) {
        char32_t c = 0;
        const int length = DecodeUtf8At(sample, at, &c);
        if (length == -1) {
            break;  // a character cut at the sample's end
        }
        if (length == 0) {
            return std::nullopt;  // not UTF-8: a font's bytes
        }
        at += static_cast<std::size_t>(length);
        if (IsRomanPaliLetter(c)) {
            ++roman;
            continue;
        }
        // Blocks are tried in table order and the first that holds the character gets it, so no
        // character counts twice. Spaces, digits and punctuation outside the blocks count for
        // nothing.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (c >= blocks[i].first && c <= blocks[i].last) {
                ++counts[i];
                break;
            }
        }
    }
    const auto best = std::max_element(counts.begin(), counts.end());
    // With 5 script letters and 5 Roman ones there is no guess; with 6 to 5 there is.
    if (*best == 0 || *best <= roman) {
        return std::nullopt;
    }
    const Block& block = blocks[static_cast<std::size_t>(best - counts.begin())];
    SchemeGuess guess;
    guess.scheme = block.scheme;
    // Three letters against two Roman ones still name the scheme, but only as likely.
    guess.sure = *best >= 4;
    guess.evidence = std::string(block.scheme->displayName) + " letters×" + std::to_string(*best) +
                     ", Roman letters×" + std::to_string(roman);
    return guess;
}

}  // namespace akkharin
