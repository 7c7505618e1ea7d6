#pragma once

#include <windows.h>

#include "unique_resource.h"

namespace akkharin {

// The owners of the window layer's system resources, each a UniqueResource with the call that
// gives the resource back, so that no early return or exception can leak one.

struct UnhookHook {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
// A hook on a thread, removed at the end.
using UniqueHook = UniqueResource<HHOOK, UnhookHook>;

struct EndPaintOf {
    HWND window = nullptr;
    PAINTSTRUCT paint{};
    void operator()(HDC) const { EndPaint(window, &paint); }
};
// The device context of one WM_PAINT, ended with the paint record it began with.
using PaintContext = UniqueResource<HDC, EndPaintOf>;

inline PaintContext BeginPainting(HWND window) {
    EndPaintOf end{window, {}};
    HDC dc = BeginPaint(window, &end.paint);
    return PaintContext(dc, end);
}

struct RestoreCursor {
    void operator()(HCURSOR previous) const { SetCursor(previous); }
};
// The cursor that was showing before a wait cursor, put back at the end.
using PreviousCursor = UniqueResource<HCURSOR, RestoreCursor>;

// Shows the wait cursor while something slow runs.
inline PreviousCursor ShowWaitCursor() {
    return PreviousCursor(SetCursor(LoadCursorA(nullptr, IDC_WAIT)));
}

}  // namespace akkharin
