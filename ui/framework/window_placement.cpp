#include "framework/window_placement.h"

#include <algorithm>

namespace akkharin {

namespace {

int PlaceOnAxis(int size, int overStart, int overEnd, int areaStart, int areaEnd) {
    const int centred = (overStart + overEnd) / 2 - size / 2;
    // The start is applied last so that it wins when the window is larger than the area.
    return std::max(std::min(centred, areaEnd - size), areaStart);
}

}  // namespace

ScreenPoint CentredWithin(const ScreenRect& window, const ScreenRect& over,
                          const ScreenRect& workArea) {
    return {
        PlaceOnAxis(window.right - window.left, over.left, over.right, workArea.left,
                    workArea.right),
        PlaceOnAxis(window.bottom - window.top, over.top, over.bottom, workArea.top,
                    workArea.bottom),
    };
}

}  // namespace akkharin
