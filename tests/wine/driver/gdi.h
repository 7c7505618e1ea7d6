#pragma once

#include <windows.h>

#include "unique_resource.h"

namespace akkharin::wine {

// The owners of GDI resources, each a UniqueResource with the call that gives it back.

struct ReleaseWindowDC {
    HWND window = nullptr;
    void operator()(HDC dc) const { ReleaseDC(window, dc); }
};
// A device context borrowed with GetDC, given back with ReleaseDC.
using WindowDC = UniqueResource<HDC, ReleaseWindowDC>;

// GetDC of the window (nullptr for the whole screen).
inline WindowDC BorrowDC(HWND window) {
    return WindowDC(GetDC(window), ReleaseWindowDC{window});
}

struct DeleteMemoryDC {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
// A memory device context of our own (CreateCompatibleDC).
using MemoryDC = UniqueResource<HDC, DeleteMemoryDC>;

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
// A font, bitmap or other GDI object we created.
template <typename Handle>
using GdiObject = UniqueResource<Handle, DeleteGdiObject>;

struct Reselect {
    HDC dc = nullptr;
    void operator()(HGDIOBJ previous) const { SelectObject(dc, previous); }
};
// The object that a selection displaced, put back so that ours can be deleted afterwards.
using Selection = UniqueResource<HGDIOBJ, Reselect>;

inline Selection Select(HDC dc, HGDIOBJ object) {
    HGDIOBJ previous = SelectObject(dc, object);
    return Selection(previous == HGDI_ERROR ? nullptr : previous, Reselect{dc});
}

}  // namespace akkharin::wine
