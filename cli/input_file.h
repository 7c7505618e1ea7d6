#pragma once

#include <span>
#include <string>
#include <string_view>

#include "akkharin/byte_stream.h"
#include "posix/unique_fd.h"

namespace akkharin::cli {

// The input of one conversion, opened for reading only. A named regular file is held with a shared
// lock, so that other readers are welcome but a writer that takes a lock (another run writing to
// it) is kept out. A named pipe waits for its writer, as `cat` does.
class InputFile final : public ByteSource {
  public:
    // "-" is standard input. Throws CliError naming the file when it cannot be opened.
    explicit InputFile(const std::string& path);

    // Reads up to buffer.size() bytes; 0 at the end. Throws CliError naming the file.
    std::size_t Read(std::span<char> buffer) override;
    // The first bytes, up to size of them, read ahead of time: Read gives them again. Works on
    // pipes as on files; a second call reads on from what the first had. With more, reading
    // stops as soon as more says that the bytes so far are enough, so that a pipe or a terminal
    // is not waited for longer than they need. Call before any Read.
    std::string_view Peek(std::size_t size, bool (*more)(std::string_view start) = nullptr);

    int fd() const { return m_fd.valid() ? m_fd.get() : 0; }
    const std::string& name() const { return m_name; }  // for messages

  private:
    UniqueFd m_fd;  // empty for standard input, which is not ours to close
    std::string m_name;
    std::string m_peeked;
    std::size_t m_peekedRead = 0;  // how much of m_peeked Read has given
    bool m_endPeeked = false;      // the end was met while peeking: no read after it
};

}  // namespace akkharin::cli
