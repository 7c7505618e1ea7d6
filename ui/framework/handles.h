#pragma once

#include <windows.h>

namespace akkharin {

// One small owner per kind of system resource, so that no early return or exception can leak it.

// The paint context of one WM_PAINT: BeginPaint on construction, EndPaint on destruction.
class PaintContext {
  public:
    explicit PaintContext(HWND window) : m_hWnd(window), m_hDC(BeginPaint(window, &m_paint)) {}
    ~PaintContext() { EndPaint(m_hWnd, &m_paint); }
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    HDC dc() const { return m_hDC; }

  private:
    HWND m_hWnd;
    PAINTSTRUCT m_paint{};
    HDC m_hDC;
};

// The wait cursor while something slow runs; the cursor before it comes back afterwards.
class WaitCursor {
  public:
    WaitCursor() : m_hPrevious(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_hPrevious); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR m_hPrevious;
};

// A hook on the calling thread, removed on destruction.
class ThreadHook {
  public:
    ThreadHook(int kind, HOOKPROC procedure)
        : m_hHook(SetWindowsHookExA(kind, procedure, nullptr, GetCurrentThreadId())) {}
    ~ThreadHook() {
        if (m_hHook != nullptr) {
            UnhookWindowsHookEx(m_hHook);
        }
    }
    ThreadHook(const ThreadHook&) = delete;
    ThreadHook& operator=(const ThreadHook&) = delete;

  private:
    HHOOK m_hHook;
};

}  // namespace akkharin
