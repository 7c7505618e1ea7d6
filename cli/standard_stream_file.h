#pragma once

#include <cstddef>
#include <span>

#include "raw_file.h"

namespace akkharin::cli {

// Standard input or output seen as a file, so that "-" goes through the same text streams as a
// named file and gets the same bytes. Nothing is locked: the shell owns what the descriptor is.
class StandardStreamFile final : public RawFile {
  public:
    explicit StandardStreamFile(int descriptor) : m_descriptor(descriptor) {}
    StandardStreamFile(const StandardStreamFile&) = delete;
    StandardStreamFile& operator=(const StandardStreamFile&) = delete;

    std::ptrdiff_t Read(std::span<char> buffer) override;
    bool Write(std::span<const char> bytes) override;
    // Does nothing: whatever the shell redirected the output to was prepared by the shell, and
    // an output opened for appending must keep what it holds.
    bool Truncate() override { return true; }
    bool Close() override;

  private:
    int m_descriptor;
};

}  // namespace akkharin::cli
