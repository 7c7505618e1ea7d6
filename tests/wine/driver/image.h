#pragma once

#include <cstdint>
#include <vector>

namespace akkharin::wine {

// A picture in memory: rows from top to bottom, three bytes (red, green, blue) per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

}  // namespace akkharin::wine
