#pragma once

#include <utility>

namespace akkharin {

// Owns one handle of an operating-system resource and releases it once, on every way out.
//   using UniqueFd = UniqueResource<int, CloseFd, -1>;
// Close is a type whose call operator releases a valid handle; kInvalid marks "holds nothing".
template <typename Handle, typename Close, auto kInvalid = Handle{}>
class UniqueResource {
  public:
    UniqueResource() = default;
    explicit UniqueResource(Handle handle) : m_handle(handle) {}
    UniqueResource(UniqueResource&& other) noexcept : m_handle(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    Handle get() const { return m_handle; }
    bool valid() const { return m_handle != static_cast<Handle>(kInvalid); }
    explicit operator bool() const { return valid(); }

    Handle release() { return std::exchange(m_handle, static_cast<Handle>(kInvalid)); }
    void reset(Handle handle = static_cast<Handle>(kInvalid)) {
        const Handle old = std::exchange(m_handle, handle);
        if (old != static_cast<Handle>(kInvalid)) {
            Close{}(old);
        }
    }

  private:
    Handle m_handle = static_cast<Handle>(kInvalid);
};

}  // namespace akkharin
