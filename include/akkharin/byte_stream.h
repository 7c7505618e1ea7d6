#pragma once

// Where the bytes of a conversion come from and go to: a file, a pipe, a buffer in memory. The
// engine opens nothing; a front end hands it a source and a sink of its own, or these.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace akkharin {

// An output refused the bytes; the text is the system's reason, and systemError its errno value
// where there is one (0 otherwise), so that a full disk can be said as such.
class OutputError : public std::runtime_error {
  public:
    explicit OutputError(const std::string& text, int systemError = 0)
        : std::runtime_error(text), m_systemError(systemError) {}
    int systemError() const { return m_systemError; }

  private:
    int m_systemError;
};

struct ByteSource {
    virtual ~ByteSource() = default;
    // Reads up to buffer.size() bytes; 0 at the end. Failures are thrown, naming the source.
    virtual std::size_t Read(std::span<char> buffer) = 0;
    // Whether the bytes come as something writes them (a pipe, a terminal): a conversion then
    // goes on as they come, and is not held back to read ahead what only tells a binary file.
    virtual bool Live() const { return false; }
};

// A sink takes bytes in order (Write), at offsets (WriteAt), or both. Text is written in order; a
// ZIP package at offsets, since libzip writes each entry's header, then its data, then goes back
// to complete the header. A sink overrides what it can take; the other is a caller's mistake.
class ByteSink {
  public:
    virtual ~ByteSink() = default;

    // Takes all of bytes after those written before, or throws (OutputError for an output).
    virtual void Write(std::string_view bytes) {
        static_cast<void>(bytes);
        throw std::logic_error("this sink takes bytes only at offsets");
    }
    // Room for size bytes in the sink's own buffer, to be written there and then taken by Wrote,
    // so that they are not copied once more; empty when the sink has no such buffer (then Write).
    virtual std::span<char> Room(std::size_t size) {
        static_cast<void>(size);
        return {};
    }
    // Takes the first count bytes of the last Room as written.
    virtual void Wrote(std::size_t count) { static_cast<void>(count); }

    // Writes bytes at offset from the start of the output, over what is there or past its end.
    virtual void WriteAt(std::uint64_t offset, std::string_view bytes) {
        static_cast<void>(offset);
        static_cast<void>(bytes);
        throw std::logic_error("this sink takes bytes only in order");
    }
    // Everything has been written.
    virtual void Finish() {}
    // After a failure: what was written is of no use, and the caller removes the output anyway.
    virtual void Discard() noexcept {}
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

// The output in memory, in order or at offsets.
class MemorySink : public ByteSink {
  public:
    void Write(std::string_view bytes) override { m_bytes.append(bytes); }
    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
        const auto at = static_cast<std::size_t>(offset);
        if (m_bytes.size() < at + bytes.size()) {
            m_bytes.resize(at + bytes.size());
        }
        std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void Discard() noexcept override { m_bytes.clear(); }
    const std::string& bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

// An output that is not wanted, only what the conversion found on its way.
class DiscardingSink final : public ByteSink {
  public:
    void Write(std::string_view) override {}
    void WriteAt(std::uint64_t, std::string_view) override {}
};

}  // namespace akkharin
