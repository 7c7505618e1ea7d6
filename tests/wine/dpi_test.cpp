// The program's dialogs at the display's DPI, run in this process as the program runs them. The
// tests of the windows' layout run once at 96 DPI and once more at 144 (scripts/with-wine --dpi),
// each in a prefix of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "akkharin_dlg.h"
#include "driven_dialog.h"
#include "driver/dialog_units.h"
#include "driver/gdi.h"
#include "driver/input.h"
#include "font_options_dlg.h"

namespace akkharin::wine {
namespace {

int ScreenDpi() {
    const WindowDC screen = BorrowDC(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

TEST(Dpi, IsTheOneThePrefixWasGiven) {
    const char* asked = std::getenv("AKKHARIN_WINE_DPI");
    if (asked == nullptr) {
        GTEST_SKIP() << "not run under scripts/with-wine, which names the prefix's DPI";
    }
    EXPECT_EQ(ScreenDpi(), std::atoi(asked));
}

struct DialogCase {
    const char* name;
    DialogRect clientUnits;
    std::function<INT_PTR(const std::function<void(HWND)>&)> run;
};

// Each dialog takes its template font at the display's DPI (8 points is 11 pixels at 96 DPI, 16
// at 144) and measures itself in that font's dialog units.
TEST(Dpi, DialogsTakeTheirFontAtTheDisplaysDpi) {
    const int dpi = ScreenDpi();
    const DialogCase cases[] = {
        {"main window",
         {0, 0, 341, 210},
         [](const std::function<void(HWND)>& drive) {
             CAkkharinDlg dialog;
             return RunDriven(dialog,
                              "Akkharin 2.0 > What can I do today to help create and maintain "
                              "world peace?",
                              drive);
         }},
        {"font options",
         {0, 0, 212, 181},
         [](const std::function<void(HWND)>& drive) {
             CFontOptionsDlg dialog;
             return RunDriven(dialog, "Font Options", drive);
         }},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.run([&](HWND window) {
            const auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
            LOGFONTA description{};
            ASSERT_TRUE(GetObjectA(font, sizeof description, &description));
            EXPECT_EQ(std::string(description.lfFaceName), "MS Sans Serif");
            EXPECT_EQ(description.lfHeight, -MulDiv(8, dpi, 72));

            const BaseUnits units = BaseUnitsOfFont(font);
            RECT unit{0, 0, 4, 8};
            ASSERT_TRUE(MapDialogRect(window, &unit));
            EXPECT_EQ(unit.right, units.x);
            EXPECT_EQ(unit.bottom, units.y);
            EXPECT_TRUE(NearlyEqual(ToDialogUnits(ClientRectOf(window), units), c.clientUnits))
                << "client area " << ToDialogUnits(ClientRectOf(window), units);
            ClickButton(GetDlgItem(window, IDOK));
        });
    }
}

}  // namespace
}  // namespace akkharin::wine
