#pragma once

namespace akkharin {

// Screen rectangles as the system gives them: right and bottom lie just outside.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Top-left corner for `window` (only its size counts) centred over `over`, then moved as far as
// needed to lie within `workArea`. A window larger than the work area keeps its top-left corner
// in it, so that its title bar stays reachable.
ScreenPoint CentredWithin(const ScreenRect& window, const ScreenRect& over,
                          const ScreenRect& workArea);

}  // namespace akkharin
