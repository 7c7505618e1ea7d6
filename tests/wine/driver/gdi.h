#pragma once

#include <windows.h>

namespace akkharin::wine {

// A device context borrowed with GetDC (nullptr for the whole screen), given back with ReleaseDC.
class WindowDC {
  public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (m_dc != nullptr) {
            ReleaseDC(m_window, m_dc);
        }
    }

    HDC get() const { return m_dc; }

  private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

// A memory device context of our own, deleted with DeleteDC.
class MemoryDC {
  public:
    explicit MemoryDC(HDC compatibleWith) : m_dc(CreateCompatibleDC(compatibleWith)) {}
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    ~MemoryDC() {
        if (m_dc != nullptr) {
            DeleteDC(m_dc);
        }
    }

    HDC get() const { return m_dc; }

  private:
    HDC m_dc = nullptr;
};

// A font, bitmap or other GDI object we created, deleted with DeleteObject.
template <typename Handle>
class GdiObject {
  public:
    explicit GdiObject(Handle object) : m_object(object) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() {
        if (m_object != nullptr) {
            DeleteObject(m_object);
        }
    }

    Handle get() const { return m_object; }

  private:
    Handle m_object = nullptr;
};

// Selects an object into a device context and puts the previous one back, so that the object can
// be deleted afterwards.
class Selection {
  public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() {
        if (m_previous != nullptr && m_previous != HGDI_ERROR) {
            SelectObject(m_dc, m_previous);
        }
    }

  private:
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

}  // namespace akkharin::wine
