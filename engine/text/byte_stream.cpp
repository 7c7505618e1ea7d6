#include "akkharin/byte_stream.h"

#include <stdexcept>

namespace akkharin {

void ByteSink::Write(std::string_view) {
    throw std::logic_error("this sink takes bytes only at offsets");
}

void ByteSink::WriteAt(std::uint64_t, std::string_view) {
    throw std::logic_error("this sink takes bytes only in order");
}

void MemorySink::WriteAt(std::uint64_t offset, std::string_view bytes) {
    const auto at = static_cast<std::size_t>(offset);
    if (m_bytes.size() < at + bytes.size()) {
        m_bytes.resize(at + bytes.size());
    }
    std::copy(std::begin(bytes), std::end(bytes),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace akkharin
