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
    // What Read returns from a source that has no bytes yet but is not at its end: the text
    // handed to a TextStream in chunks, whose conversion stops there until the next chunk.
    static constexpr std::size_t kNotYet = std::numeric_limits<std::size_t>::max();

    virtual ~ByteSource() = default;
    // Reads up to buffer.size() bytes; 0 at the end. Failures are thrown, naming the source.
    virtual std::size_t Read(std::span<char> buffer) = 0;
    // Whether the bytes come as something writes them (a pipe, a terminal): a conversion then
    // goes on as they come, and is not held back to read ahead what only tells a binary file.
    virtual bool Live() const { return false; }
};

// Where a text is written: its bytes in order.
class ByteSink {
  public:
    virtual ~ByteSink() = default;

    // Takes all of bytes after those written before, or throws (OutputError for an output).
    virtual void Write(std::string_view bytes) = 0;
    // Room for size bytes in the sink's own buffer, to be written there and then taken by Wrote,
    // so that they are not copied once more; empty when the sink has no such buffer. SinkRoom
    // below is the one way the engine writes through it.
    virtual std::span<char> Room(std::size_t size) {
        static_cast<void>(size);
        return {};
    }
    // Takes the first count bytes of the last Room as written.
    virtual void Wrote(std::size_t count) { static_cast<void>(count); }
};

// Where a document is written: at offsets, since libzip writes each entry's header, then its
// data, then goes back to complete the header.
class OffsetSink {
  public:
    virtual ~OffsetSink() = default;

    // Writes bytes at offset from the start of the output, over what is there or past its end.
    virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
    // Everything has been written.
    virtual void Finish() {}
    // After a failure: what was written is of no use, and the caller removes the output anyway.
    virtual void Discard() noexcept {}
};

// Up to a known size of bytes written into a sink: into the sink's own buffer where it has room,
// else into one kept here and handed over by Write.
class SinkRoom {
  public:
    explicit SinkRoom(ByteSink& sink) : m_sink(sink) {}

    // Where to write up to size bytes, then taken by Wrote.
    char* Room(std::size_t size) {
        const std::span<char> given = m_sink.Room(size);
        m_inSink = given.size() >= size;
        if (m_inSink) {
            return given.data();
        }
        if (m_own.size() < size) {
            m_own.resize(size);
        }
        return m_own.data();
    }
    // Hands the sink the first count bytes of the last Room.
    void Wrote(std::size_t count) {
        if (m_inSink) {
            m_sink.Wrote(count);
        } else {
            m_sink.Write(std::string_view(m_own.data(), count));
        }
    }

  private:
    ByteSink& m_sink;
    std::string m_own;
    bool m_inSink = false;
};

// Bytes in memory as a source, handing over at most `most` bytes a read, as a pipe may.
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
class MemorySink final : public ByteSink, public OffsetSink {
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

}  // namespace akkharin
