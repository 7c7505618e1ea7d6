#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace akkharin::document {

// Where a new document's bytes go: a file of the front end's, or memory. A ZIP archive is not
// written in order: libzip writes each entry's header, then its data, then goes back to complete
// the header, so bytes are written at an offset.
class ByteSink {
  public:
    ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;
    virtual ~ByteSink() = default;

    // Writes bytes at offset from the start of the output, over what is there or past its end.
    // Throws OutputError when the output refuses them.
    virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
    // Everything has been written. Throws OutputError.
    virtual void Finish() {}
    // After a failure: what was written is of no use, and the caller removes the output anyway.
    virtual void Discard() noexcept {}
};

// The new document in memory, where a front end without files (a browser page) takes it.
class MemorySink final : public ByteSink {
  public:
    void WriteAt(std::uint64_t offset, std::string_view bytes) override;
    void Discard() noexcept override { m_bytes.clear(); }
    const std::string& bytes() const { return m_bytes; }

  private:
    std::string m_bytes;
};

// A conversion whose output is not wanted, only what it found in the text.
class DiscardingSink final : public ByteSink {
  public:
    void WriteAt(std::uint64_t, std::string_view) override {}
};

}  // namespace akkharin::document
