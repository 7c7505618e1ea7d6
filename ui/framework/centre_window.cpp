/*
 * Gathers both window rectangles and the monitor's work area, then leaves the arithmetic to
 * CentredWithin; a failed query leaves the window where it was.
 */
#include "framework/centre_window.h"

#include "framework/window_placement.h"

namespace akkharin {

namespace {

ScreenRect ToScreenRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

void CentreWindowOver(HWND window, HWND over) {
    RECT windowRect{};
    RECT overRect{};
    if (over == nullptr || !GetWindowRect(window, &windowRect) || !GetWindowRect(over, &overRect)) {
        return;
    }
    MONITORINFO monitor{};
    // GetMonitorInfoA needs cbSize set before the call.
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    const ScreenPoint corner = CentredWithin(ToScreenRect(windowRect), ToScreenRect(overRect),
                                             ToScreenRect(monitor.rcWork));
    // SWP_NOSIZE makes the zero width and height ignored; stacking order and activation stay
    // unchanged too.
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace akkharin
