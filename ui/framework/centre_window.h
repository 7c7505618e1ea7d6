#pragma once

#include <windows.h>

namespace akkharin {

// Moves `window` (keeping its size) to the middle of `over`, within the work area of the monitor
// that `over` is on. Does nothing when there is nothing to centre over.
void CentreWindowOver(HWND window, HWND over);

}  // namespace akkharin
