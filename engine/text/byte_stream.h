#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace akkharin {

// Where the bytes of a conversion come from: a file, a pipe, a buffer in memory.
struct ByteSource {
    virtual ~ByteSource() = default;
    // Reads up to buffer.size() bytes; 0 at the end. Failures are thrown, naming the source.
    virtual std::size_t Read(std::span<char> buffer) = 0;
};

// Where the bytes of a conversion go.
struct ByteSink {
    virtual ~ByteSink() = default;
    // Takes all of bytes, or throws.
    virtual void Write(std::string_view bytes) = 0;
    // Room for size bytes in the sink's own buffer, to be written there and then taken by Wrote,
    // so that they are not copied once more; empty when the sink has no such buffer (then Write).
    virtual std::span<char> Room(std::size_t size) {
        static_cast<void>(size);
        return {};
    }
    // Takes the first count bytes of the last Room as written.
    virtual void Wrote(std::size_t count) { static_cast<void>(count); }
};

// Bytes in memory as a source, at most most of them a read, as a pipe may hand them.
class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes,
                          std::size_t most = std::numeric_limits<std::size_t>::max())
        : m_bytes(bytes), m_most(most) {}
    std::size_t Read(std::span<char> buffer) override {
        const std::size_t count = std::min({buffer.size(), m_most, m_bytes.size()});
        std::copy_n(m_bytes.data(), count, buffer.data());
        m_bytes.remove_prefix(count);
        return count;
    }

  private:
    std::string_view m_bytes;
    std::size_t m_most;
};

// A sink that keeps all that is written to it.
class StringSink : public ByteSink {
  public:
    void Write(std::string_view bytes) override { m_bytes.append(bytes); }
    const std::string& bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

}  // namespace akkharin
