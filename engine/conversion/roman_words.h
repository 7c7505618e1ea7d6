#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/script_converter.h"

namespace akkharin {

// The words left in Roman letters when writing into a script: how many, and the first few.
struct LeftInRoman {
    static constexpr std::size_t kShown = 3;
    std::size_t words = 0;
    std::vector<std::string> first;  // UTF-8

    void Add(std::u32string_view word);
    void Add(const LeftInRoman& other);
};

// Writes roman in the script as writer does, but for the words that cannot be Pali (a letter
// Pali does not have, a word not shaped like one: an English word in a Pali font's run, "Arial",
// a URL), which stay as they are, each told to left; origins as ScriptWriter::Write gives them.
void WritePaliWords(const ScriptWriter& writer, std::u32string_view roman, std::u32string& out,
                    std::vector<std::uint32_t>* origins, LeftInRoman& left);

// "12 words are not Pali and were left in Roman (bold, Arial, …)"
std::string LeftInRomanMessage(const LeftInRoman& left);

}  // namespace akkharin
