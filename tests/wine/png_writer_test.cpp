/*
 * Checks the driver's PNG encoder by taking its output apart again. For each image size, Pattern
 * makes the pixels, EncodePng encodes them, and Decode hands back the header, scan lines and block
 * count for comparison. Decode verifies the file with the same Crc32 and Adler32 that the checksum
 * tests compare with fixed values, so those tests must hold before a match inside Decode means
 * much.
 */
#include "driver/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace akkharin::wine {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Each byte is widened before its shift, so a top byte of 0x80 or more cannot overflow an int. The
// bytes 00 00 05 B0 give 1456, and at() throws if the data ends early.
std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes.at(at)} << 24) | (std::uint32_t{bytes.at(at + 1)} << 16) |
           (std::uint32_t{bytes.at(at + 2)} << 8) | bytes.at(at + 3);
}

struct ChecksumCase {
    const char* name;
    std::string_view input;
    std::uint32_t crc32;
    std::uint32_t adler32;
};

TEST(Checksums, MatchPublishedValues) {
    const ChecksumCase cases[] = {
        {"empty", "", 0x00000000, 0x00000001},
        {"check string", "123456789", 0xCBF43926, 0x091E01DE},
        {"Wikipedia", "Wikipedia", 0xADAAC02E, 0x11E60398},
        {"fox", "The quick brown fox jumps over the lazy dog", 0x414FA339, 0x5BDC0FDA},
        {"IEND", "IEND", 0xAE426082, 0x02D70121},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crc32(Bytes(c.input)), c.crc32) << c.name;
        EXPECT_EQ(Adler32(Bytes(c.input)), c.adler32) << c.name;
    }
}

TEST(Checksums, CarryOnAcrossPieces) {
    const std::string_view whole = "The quick brown fox jumps over the lazy dog";
    // The second argument carries the checksum of the text before the cut. Cuts at 0 and at 43,
    // the full length, leave one piece empty, which must not change the result.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{20}, whole.size()}) {
        EXPECT_EQ(Crc32(Bytes(whole.substr(cut)), Crc32(Bytes(whole.substr(0, cut)))),
                  Crc32(Bytes(whole)))
            << "cut at " << cut;
        EXPECT_EQ(Adler32(Bytes(whole.substr(cut)), Adler32(Bytes(whole.substr(0, cut)))),
                  Adler32(Bytes(whole)))
            << "cut at " << cut;
    }
}

TEST(Checksums, AdlerSumsWrapAtTheModulus) {
    // 0xFF bytes drive both sums past 65521 within a few hundred bytes.
    const std::vector<std::uint8_t> ones(5552 * 3, 0xFF);
    // Reducing after every byte is slow but cannot overflow, which makes it a plain reference.
    // With 0xFF bytes b first wraps at the 23rd byte (70403) and a at the 257th (65536, leaving
    // 15).
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : ones) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Adler32(ones), (b << 16) | a);
}

// What a PNG decoder would find: every chunk's checksum, the header, and the scan lines after
// undoing the zlib stream's stored blocks.
struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> scanLines;
    int storedBlocks = 0;
};

DecodedPng Decode(const std::vector<std::uint8_t>& png) {
    DecodedPng decoded;
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(png.size() >= 8 && std::memcmp(png.data(), signature, 8) == 0);
    std::vector<std::string> chunkTypes;
    std::vector<std::uint8_t> zlib;
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = BigEndianAt(png, at);
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        const auto data = std::span(png).subspan(at + 8, length);
        // The checksum covers the four type bytes and the data but not the length field, hence the
        // start at + 4.
        EXPECT_EQ(BigEndianAt(png, at + 8 + length),
                  Crc32(std::span(png).subspan(at + 4, length + 4)))
            << "checksum of chunk " << type;
        chunkTypes.push_back(type);
        if (type == "IHDR") {
            decoded.header.assign(data.begin(), data.end());
        } else if (type == "IDAT") {
            zlib.insert(zlib.end(), data.begin(), data.end());
        }
        // Twelve bytes surround the data: length, type and checksum. A 13-byte IHDR at 8 therefore
        // puts the next chunk at 33.
        at += 12 + length;
    }
    EXPECT_EQ(chunkTypes, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    if (decoded.header.size() == 13) {
        decoded.width = BigEndianAt(decoded.header, 0);
        decoded.height = BigEndianAt(decoded.header, 4);
    }

    EXPECT_EQ((zlib.at(0) * 256 + zlib.at(1)) % 31, 0) << "zlib header check bits";
    EXPECT_EQ(zlib.at(0) & 0x0F, 8) << "deflate";
    bool last = false;
    std::size_t at = 2;
    while (!last) {
        last = zlib.at(at) & 1;
        EXPECT_EQ(zlib.at(at) >> 1, 0) << "stored block type";
        // Stored block lengths are little-endian, unlike the chunk fields and the closing
        // Adler-32, so BigEndianAt does not fit here.
        const unsigned length = zlib.at(at + 1) | zlib.at(at + 2) << 8;
        const unsigned complement = zlib.at(at + 3) | zlib.at(at + 4) << 8;
        EXPECT_EQ(length ^ 0xFFFF, complement);
        decoded.scanLines.insert(decoded.scanLines.end(), zlib.begin() + at + 5,
                                 zlib.begin() + at + 5 + length);
        ++decoded.storedBlocks;
        at += 5 + length;
    }
    EXPECT_EQ(BigEndianAt(zlib, at), Adler32(decoded.scanLines));
    EXPECT_EQ(at + 4, zlib.size()) << "nothing after the Adler-32";
    return decoded;
}

Image Pattern(int width, int height) {
    Image image{width, height, {}};
    for (int i = 0; i < width * height * 3; ++i) {
        // Neighbouring bytes differ by 7 or 8 (0, 7, 14, then 22, 29, 36), so swapped channels or
        // shifted pixels show up.
        image.rgb.push_back(static_cast<std::uint8_t>(i * 7 + i / 3));
    }
    return image;
}

struct ImageCase {
    const char* name;
    int width;
    int height;
    int storedBlocks;
};

TEST(EncodePng, HoldsEveryPixelRowByRow) {
    // A stored block holds at most 65535 bytes, and the scan lines take height * (1 + 3 * width).
    // That is 15 * 4369 = 65535 for one full block, 16384 * 4 = 65536 for two, and 300 * 1201 =
    // 360300 for six.
    const ImageCase cases[] = {
        {"one pixel", 1, 1, 1},
        {"odd width, rows not a multiple of four bytes", 3, 2, 1},
        {"exactly one full stored block (15 rows of 1 + 1456 * 3 bytes)", 1456, 15, 1},
        {"one byte past a full block", 1, 16384, 2},
        {"several blocks", 400, 300, 6},
    };
    for (const auto& c : cases) {
        const Image image = Pattern(c.width, c.height);
        const DecodedPng decoded = Decode(EncodePng(image));
        EXPECT_EQ(decoded.width, static_cast<std::uint32_t>(c.width)) << c.name;
        EXPECT_EQ(decoded.height, static_cast<std::uint32_t>(c.height)) << c.name;
        EXPECT_EQ(std::vector<std::uint8_t>(decoded.header.begin() + 8, decoded.header.end()),
                  (std::vector<std::uint8_t>{8, 2, 0, 0, 0}))
            << c.name << ": 8-bit RGB, no interlace";
        EXPECT_EQ(decoded.storedBlocks, c.storedBlocks) << c.name;

        std::vector<std::uint8_t> expected;
        for (int row = 0; row < c.height; ++row) {
            // Each row starts with filter type 0, meaning its bytes are stored unfiltered.
            expected.push_back(0);
            const auto begin = image.rgb.begin() + row * c.width * 3;
            expected.insert(expected.end(), begin, begin + c.width * 3);
        }
        EXPECT_EQ(decoded.scanLines, expected) << c.name;
    }
}

}  // namespace
}  // namespace akkharin::wine
