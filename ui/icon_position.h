#pragma once

namespace akkharin {

// Where a minimised window draws its icon along one axis so that it sits in the middle of the
// client area. Signed division rounds toward zero, so a client narrower than the icon gives a
// small negative offset (28 with a 32-pixel icon gives -1, not -2).
constexpr int CentredIconOffset(int client, int icon) {
    return (client - icon + 1) / 2;
}

}  // namespace akkharin
