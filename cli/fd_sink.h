#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "akkharin/byte_stream.h"

namespace akkharin::cli {

// A new document written to a file descriptor, from where it stands. An output that cannot be
// written at an offset (a pipe, or a file open for appending) gets the document from memory once
// it is complete; any other is written in place as the bytes come.
class FdSink final : public OffsetSink {
  public:
    explicit FdSink(int fd);

    void WriteAt(std::uint64_t offset, std::string_view bytes) override;
    void Finish() override;
    void Discard() noexcept override;

  private:
    int m_fd;
    bool m_direct = true;
    std::uint64_t m_base = 0;  // where the document starts in the file
    std::string m_memory;      // the document, when it cannot be written in place
};

}  // namespace akkharin::cli
