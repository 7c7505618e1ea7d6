#pragma once

#include <cstddef>
#include <span>

namespace akkharin {

// Reads and writes on a POSIX descriptor that go on through signals and through a descriptor that
// someone set non-blocking (they wait for it to be ready instead of failing).

// Reads up to buffer.size() bytes: the number read, 0 at the end, -1 with errno set on failure.
std::ptrdiff_t ReadSome(int fd, std::span<char> buffer);
// Writes all of bytes: 0, or the errno of the failure.
int WriteAll(int fd, std::span<const char> bytes);

}  // namespace akkharin
