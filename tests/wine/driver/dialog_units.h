#pragma once

#include <windows.h>

#include <ostream>
#include <string>

namespace akkharin::wine {

// The horizontal and vertical base units of a dialog font: a dialog unit is a quarter of the
// first and an eighth of the second, in pixels.
struct BaseUnits {
    int x = 0;
    int y = 0;
};

// The base units that the dialog manager derives for a template font, computed the way it does:
// the average width of the 52 letters A-Z a-z, rounded, and the font's cell height. A dialog's own
// font handle belongs to the dialog's process, and MapDialogRect refuses a dialog of another
// process (under Wine it fails with ERROR_INVALID_WINDOW_HANDLE), so we make the font again.
BaseUnits BaseUnitsOfFont(const std::string& face, int pointSize, int weight = FW_DONTCARE,
                          bool italic = false, BYTE charset = DEFAULT_CHARSET);
// The same for a font handle of our own process.
BaseUnits BaseUnitsOfFont(HFONT font);

// A rectangle in dialog units as a template states it: origin and size.
struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;

    bool operator==(const DialogRect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DialogRect& rect);

// Pixels back to the nearest dialog units. The dialog manager rounds every template value to
// pixels, so the answer can be one unit off the template; compare with NearlyEqual.
DialogRect ToDialogUnits(const RECT& pixels, BaseUnits units);
// True if each value differs by at most one unit.
bool NearlyEqual(const DialogRect& actual, const DialogRect& expected);

// Where a control lies in its dialog's client area, in pixels.
RECT RectInClientOf(HWND control, HWND dialog);
// The size of a dialog's client area, in pixels, with the origin at 0, 0.
RECT ClientRectOf(HWND dialog);

}  // namespace akkharin::wine
