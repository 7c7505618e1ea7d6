#pragma once

#include <cstddef>
#include <span>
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
};

}  // namespace akkharin
