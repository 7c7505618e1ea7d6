#pragma once

#include <random>
#include <string>
#include <string_view>

namespace akkharin::test {

// Text of the given length drawn from the bytes of alphabet (a byte that stands in it twice is
// drawn twice as often), for the tests that compare a conversion with a model on many inputs.
inline std::string RandomText(std::mt19937& random, std::size_t length, std::string_view alphabet) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(alphabet[random() % alphabet.size()]);
    }
    return text;
}

}  // namespace akkharin::test
