/*
 * Builds a PNG file in memory and writes it out without a compression library. EncodePng lays out
 * the rows as raw scan lines, StoredZlibStream wraps them in uncompressed deflate blocks, and
 * PutChunk frames each part with its length and checksum. Each stage needs the complete output of
 * the one before, since lengths precede the data and checksums follow it.
 */
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace akkharin::wine {
namespace {

// A stored block gives its length in 16 bits, so longer data has to be split.
constexpr std::size_t kMaxStoredBlock = 65535;

// Each entry is the effect of one byte on the CRC, lowest bit first, which is why the polynomial
// appears bit-reversed and the shifts go right.
std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              std::span<const std::uint8_t> data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so it starts here.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(std::span(out).subspan(typeAt)));
}

// The zlib stream of the raw scan lines: header, stored blocks, Adler-32.
std::vector<std::uint8_t> StoredZlibStream(std::span<const std::uint8_t> raw) {
    // The two header bytes read as one big-endian number, 30721, must be a multiple of 31, as 31 *
    // 991 is; changing one means adjusting the other.
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets the final block a deflate stream
    // needs. 100000 bytes become a block of 65535 and a last one of 34465.
    do {
        const std::size_t length = std::min(kMaxStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        stream.push_back(last ? 1 : 0);
        // Length and then its complement, low byte first, unlike the big-endian numbers elsewhere
        // in PNG: 65535 is FF FF 00 00.
        stream.push_back(static_cast<std::uint8_t>(length));
        stream.push_back(static_cast<std::uint8_t>(length >> 8));
        stream.push_back(static_cast<std::uint8_t>(~length));
        stream.push_back(static_cast<std::uint8_t>(~length >> 8));
        stream.insert(stream.end(), raw.begin() + at, raw.begin() + at + length);
        at += length;
    } while (at < raw.size());
    PutBigEndian(stream, Adler32(raw));
    return stream;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t previous) {
    static const auto table = MakeCrcTable();
    // Inverting the previous result undoes its final inversion, so a CRC can continue over the
    // next bytes; 0 starts a new one.
    std::uint32_t c = previous ^ 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) {
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// The low half sums the bytes and the high half sums those sums. From the start value 1, the
// single byte 97 makes both 98, giving 0x00620062.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t previous) {
    constexpr std::uint32_t kModulus = 65521;
    std::uint32_t a = previous & 0xFFFF;
    std::uint32_t b = previous >> 16;
    for (std::uint8_t byte : bytes) {
        a = (a + byte) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (int row = 0; row < image.height; ++row) {
        raw.push_back(0);  // filter type None
        // The pixels must hold width * height * 3 bytes, as the rows are copied without a check.
        const auto begin = image.rgb.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
    }

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlibStream(raw));
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::string& path, const Image& image) {
    // A failure here is not reported by itself; it shows when the file cannot be opened.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const auto png = EncodePng(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.close();
    // Tested after close, so that a failed final flush also counts.
    return static_cast<bool>(file);
}

}  // namespace akkharin::wine
