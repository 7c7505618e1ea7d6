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
    // Room for size bytes in the sink's own buffer, to be written there and then taken by Wrote,
    // so that they are not copied once more; empty when the sink has no such buffer (then Write).
    virtual std::span<char> Room(std::size_t size) {
        static_cast<void>(size);
        return {};
    }
    // Takes the first count bytes of the last Room as written.
    virtual void Wrote(std::size_t count) { static_cast<void>(count); }
};

}  // namespace akkharin
