#pragma once

// A text read a block at a time into one buffer, what a block leaves unconverted carried to the
// start of the next: the loop that every conversion by block runs, so that memory stays bounded
// whatever the length of the input or of its lines.

#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "akkharin/byte_stream.h"

namespace akkharin {

// Measured: 64 KiB blocks, with their output, stay in the processor's cache; 16 and 32 KiB cost
// more system calls, 128 KiB and more miss the cache (a quarter slower on the benchmark).
inline constexpr std::size_t kBlockSize = 64 * 1024;

class BlockReader {
  public:
    // mostCarried: the most that a block leaves for the next; padding: zeros kept after the
    // bytes, for vector loads and look-ahead past the end.
    BlockReader(ByteSource& source, std::size_t mostCarried, std::size_t padding = 0)
        : m_source(source), m_bytes(mostCarried + kBlockSize + padding), m_padding(padding) {}

    // Reads the next block after the bytes carried over: data()[0, size()), last() once the
    // source has no more. False, and nothing read, when the source has no bytes yet: the caller
    // awaits MoreInput and reads again.
    [[nodiscard]] bool Read() {
        const std::size_t read = m_source.Read(std::span(m_bytes).subspan(m_size, kBlockSize));
        if (read == ByteSource::kNotYet) {
            return false;
        }
        m_last = read == 0;
        m_size += read;
        std::memset(m_bytes.data() + m_size, 0, m_padding);
        return true;
    }

    char* data() { return m_bytes.data(); }
    std::size_t size() const { return m_size; }
    bool last() const { return m_last; }

    // The first count bytes of the block are done with: the rest start the next block, or are
    // this block from here on.
    void Consumed(std::size_t count) {
        m_size -= count;
        std::memmove(m_bytes.data(), m_bytes.data() + count, m_size);
        std::memset(m_bytes.data() + m_size, 0, m_padding);
    }

  private:
    ByteSource& m_source;
    std::vector<char> m_bytes;
    std::size_t m_padding;
    std::size_t m_size = 0;
    bool m_last = false;
};

}  // namespace akkharin
