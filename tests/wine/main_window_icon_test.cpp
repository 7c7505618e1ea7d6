// The main window's icon, looked at in-process: Wine does not answer WM_GETICON for a window of
// another process, so the program's own window class runs here, as its start routine runs it.
#include <gtest/gtest.h>

#include "akkharin_dlg.h"
#include "driven_dialog.h"
#include "driver/input.h"

namespace akkharin::wine {
namespace {

constexpr char kCaption[] =
    "Akkharin 2.0 > What can I do today to help create and maintain world peace?";

TEST(MainWindowIcon, IsTheProgramIconAsBothBigAndSmallIcon) {
    CAkkharinDlg dialog;
    const INT_PTR result = RunDriven(dialog, kCaption, [](HWND window) {
        const auto big = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
        const auto small = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
        EXPECT_NE(big, nullptr);
        EXPECT_EQ(big, small);
        // Icons loaded from one module by number are shared, so this is the very handle.
        EXPECT_EQ(big, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(128)));
        ClickButton(GetDlgItem(window, IDOK));
    });
    EXPECT_EQ(result, IDOK);
}

}  // namespace
}  // namespace akkharin::wine
