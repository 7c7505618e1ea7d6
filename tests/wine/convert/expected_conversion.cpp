/*
 * Runs the engine's text conversion without touching a file: a reader and a writer work on two
 * in-memory files, and the collected bytes are returned.
 */
#include "expected_conversion.h"

#include <algorithm>
#include <memory>

#include "akkharin/text_file.h"
#include "raw_file.h"

namespace akkharin::wine {
namespace {

class MemoryInput final : public RawFile {
  public:
    explicit MemoryInput(const std::string& bytes) : m_bytes(bytes) {}

    std::ptrdiff_t Read(std::span<char> buffer) override {
        // Stops at the end of the data, after which each read returns 0. Ten bytes read through a
        // buffer of four come as 4, 4, 2 and then 0.
        const std::size_t count = std::min(buffer.size(), m_bytes.size() - m_at);
        std::copy_n(m_bytes.data() + m_at, count, buffer.data());
        m_at += count;
        return static_cast<std::ptrdiff_t>(count);
    }
    bool Write(std::span<const char>) override { return false; }
    bool Truncate() override { return false; }
    bool Close() override { return true; }

  private:
    // Refers to the caller's string without copying it, so that string must outlive the reader.
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

class MemoryOutput final : public RawFile {
  public:
    explicit MemoryOutput(std::string& bytes) : m_bytes(bytes) {}

    std::ptrdiff_t Read(std::span<char>) override { return -1; }
    bool Write(std::span<const char> bytes) override {
        m_bytes.append(bytes.data(), bytes.size());
        return true;
    }
    bool Truncate() override {
        m_bytes.clear();
        return true;
    }
    bool Close() override { return true; }

  private:
    std::string& m_bytes;
};

}  // namespace

std::string ExpectedConversion(const std::string& input, TargetFont font) {
    std::string output;
    TextReader reader(std::make_unique<MemoryInput>(input), "input");
    TextWriter writer(std::make_unique<MemoryOutput>(output), "output");
    ConvertTextFile(reader, writer, font);
    // The writer keeps output in a buffer, so without this close the end of the text would be
    // missing from the returned string.
    writer.Close();
    return output;
}

}  // namespace akkharin::wine
