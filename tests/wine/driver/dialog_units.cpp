/*
 * Turns pixel rectangles measured on a dialog back into dialog units, so that they can be compared
 * with its template. The base units come first, from a font given by description or by handle;
 * ToDialogUnits then scales by them, and NearlyEqual absorbs the rounding. RectInClientOf supplies
 * positions relative to the dialog's client origin.
 */
#include "dialog_units.h"

#include <cstdlib>

#include "gdi.h"

namespace akkharin::wine {
namespace {

// The base must not be zero. With 4 units to a base of 6, 13 pixels give (52 + 3) / 6 = 9.
int NearestUnits(LONG pixels, int unitsPerBase, int base) {
    // Rounds half away from zero, as MulDiv does the other way.
    const long scaled = static_cast<long>(pixels) * unitsPerBase;
    return static_cast<int>(scaled >= 0 ? (scaled + base / 2) / base : (scaled - base / 2) / base);
}

}  // namespace

BaseUnits BaseUnitsOfFont(const std::string& face, int pointSize, int weight, bool italic,
                          BYTE charset) {
    const WindowDC screen = BorrowDC(nullptr);
    LOGFONTA description{};
    // A negative height asks for the character height without internal leading: 8 points at 96
    // dots per inch give -11.
    description.lfHeight = -MulDiv(pointSize, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    description.lfWeight = weight;
    description.lfItalic = italic ? TRUE : FALSE;
    description.lfCharSet = charset;
    // copy adds no terminator; the zeroed structure and the one character held back provide it.
    face.copy(description.lfFaceName, LF_FACESIZE - 1);
    const GdiObject<HFONT> font(CreateFontIndirectA(&description));
    return BaseUnitsOfFont(font.get());
}

BaseUnits BaseUnitsOfFont(HFONT font) {
    const WindowDC screen = BorrowDC(nullptr);
    // Declared after the DC, so the old font is selected again before the DC is released.
    const Selection selected = Select(screen.get(), font);
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32A(screen.get(), kLetters, 52, &extent);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen.get(), &metrics);
    // Halving comes last so that it can round: 338 pixels for 52 letters give 13 per pair, then
    // (13 + 1) / 2 = 7.
    return BaseUnits{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

std::ostream& operator<<(std::ostream& out, const DialogRect& rect) {
    return out << rect.x << ", " << rect.y << " " << rect.cx << " x " << rect.cy;
}

DialogRect ToDialogUnits(const RECT& pixels, BaseUnits units) {
    return DialogRect{NearestUnits(pixels.left, 4, units.x), NearestUnits(pixels.top, 8, units.y),
                      NearestUnits(pixels.right - pixels.left, 4, units.x),
                      NearestUnits(pixels.bottom - pixels.top, 8, units.y)};
}

bool NearlyEqual(const DialogRect& actual, const DialogRect& expected) {
    return std::abs(actual.x - expected.x) <= 1 && std::abs(actual.y - expected.y) <= 1 &&
           std::abs(actual.cx - expected.cx) <= 1 && std::abs(actual.cy - expected.cy) <= 1;
}

RECT RectInClientOf(HWND control, HWND dialog) {
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

RECT ClientRectOf(HWND dialog) {
    RECT rect{};
    GetClientRect(dialog, &rect);
    return rect;
}

}  // namespace akkharin::wine
