#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace akkharin {

// Owns one handle of an operating-system resource and releases it once, on every way out.
//   using UniqueFd = UniqueResource<int, CloseFd, -1>;
//   using UniqueHandle = UniqueResource<HANDLE, CloseKernelHandle, nullptr, -1>;
// Close is a type whose call operator releases a valid handle. Most are empty; one that needs more
// than the handle to release it (the window a device context was borrowed from) carries that and
// is handed to the constructor. kInvalid marks "holds nothing": a value of Handle, or, for a handle
// that is a pointer, the integer that the system casts to one (-1 for INVALID_HANDLE_VALUE).
// kAlsoEmpty is a second such value, for a kind of handle that some calls answer with null on
// failure and others with INVALID_HANDLE_VALUE (Win32's kernel handles): neither is closed.
template <typename Handle, typename Close, auto kInvalid = Handle{}, auto kAlsoEmpty = kInvalid>
class UniqueResource {
  public:
    UniqueResource() = default;
    explicit UniqueResource(Handle handle, Close close = Close{})
        : m_handle(handle), m_close(std::move(close)) {}
    UniqueResource(UniqueResource&& other) noexcept
        : m_handle(other.release()), m_close(std::move(other.m_close)) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        const Handle handle = other.release();
        reset();
        m_close = std::move(other.m_close);
        m_handle = handle;
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    static Handle Invalid() { return AsHandle(kInvalid); }

    Handle get() const { return m_handle; }
    bool valid() const { return m_handle != Invalid() && m_handle != AsHandle(kAlsoEmpty); }
    explicit operator bool() const { return valid(); }

    Handle release() { return std::exchange(m_handle, Invalid()); }
    void reset(Handle handle = Invalid()) {
        const Handle old = std::exchange(m_handle, handle);
        if (old != Invalid() && old != AsHandle(kAlsoEmpty)) {
            m_close(old);
        }
    }

  private:
    template <typename Value>
    static Handle AsHandle(Value value) {
        if constexpr (std::is_pointer_v<Handle> && std::is_integral_v<Value>) {
            return reinterpret_cast<Handle>(static_cast<std::intptr_t>(value));
        } else {
            return static_cast<Handle>(value);
        }
    }

    Handle m_handle = Invalid();
    [[no_unique_address]] Close m_close{};
};

}  // namespace akkharin
