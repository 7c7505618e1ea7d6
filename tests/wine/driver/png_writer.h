#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image.h"

namespace akkharin::wine {

// The checksums that a PNG file needs: CRC-32 of each chunk and Adler-32 of the zlib stream.
// Both can be carried on from an earlier result over the following bytes.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t previous = 1);

// The image as a PNG file: 8-bit RGB, no filtering, and the pixel rows kept in stored (not
// compressed) deflate blocks. Screenshots are few and small, so size does not matter and the
// file stays trivially correct.
std::vector<std::uint8_t> EncodePng(const Image& image);
// Writes EncodePng(image) to path (a Windows path), making missing directories; false on failure.
bool WritePng(const std::string& path, const Image& image);

}  // namespace akkharin::wine
