/*
 * Holds the output in one string that grows when a write ends past it and never shrinks on a write
 * further back.
 */
#include "byte_sink.h"

#include <algorithm>

namespace akkharin::document {

void MemorySink::WriteAt(std::uint64_t offset, std::string_view bytes) {
    const auto at = static_cast<std::size_t>(offset);
    if (m_bytes.size() < at + bytes.size()) {
        m_bytes.resize(at + bytes.size());
    }
    std::copy(std::begin(bytes), std::end(bytes),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace akkharin::document
