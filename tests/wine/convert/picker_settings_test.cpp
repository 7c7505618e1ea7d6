// How the two pickers of "Convert a File" are set up: what they show when they open, which of
// their controls they leave out, and where they stand.
#include <gtest/gtest.h>
#include <windows.h>
// dlgs.h numbers the controls of the system's picker templates; it needs windows.h first.
#include <dlgs.h>

#include <cstdlib>
#include <string>

#include "convert_file_fixture.h"
#include "driver/poll.h"
#include "driver/window_query.h"

namespace akkharin::wine {
namespace {

RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

::testing::AssertionResult IsCentredOver(HWND window, HWND over) {
    const RECT inner = RectOf(window);
    const RECT outer = RectOf(over);
    const int dx = (inner.left + inner.right) - (outer.left + outer.right);
    const int dy = (inner.top + inner.bottom) - (outer.top + outer.bottom);
    // Halving the difference in size may leave a pixel over on either side.
    if (std::abs(dx) <= 2 && std::abs(dy) <= 2) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << Describe(window) << " at " << inner.left << "," << inner.top << "-" << inner.right
           << "," << inner.bottom << " is not centred over " << outer.left << "," << outer.top
           << "-" << outer.right << "," << outer.bottom;
}

bool IsShown(HWND picker, int controlId) {
    HWND control = GetDlgItem(picker, controlId);
    return control != nullptr && IsWindowVisible(control);
}

void ExpectPickerSetUpAsTheCommandWants(const FilePicker& picker, HWND mainWindow) {
    EXPECT_EQ(NameFieldText(picker), "*.txt") << "the name field when it opens";

    HWND filters = GetDlgItem(picker.window, cmb1);
    ASSERT_NE(filters, nullptr) << "no list of file types";
    EXPECT_EQ(SendMessageA(filters, CB_GETCOUNT, 0, 0), 1) << "one filter";
    EXPECT_EQ(TextOf(filters), "Text Files (*.txt)");

    EXPECT_FALSE(IsShown(picker.window, chx1)) << "the read-only box is hidden";
    EXPECT_FALSE(IsShown(picker.window, pshHelp)) << "no Help button";
    EXPECT_TRUE(StyleOf(picker.window) & WS_THICKFRAME) << "resizable";
    EXPECT_EQ(GetWindow(picker.window, GW_OWNER), mainWindow) << "owned by the main window";
    EXPECT_FALSE(IsWindowEnabled(mainWindow)) << "modal to the main window";
    // The picker centres itself once its layout is final, a moment after it appears.
    EXPECT_TRUE(
        PollFor([&] { return static_cast<bool>(IsCentredOver(picker.window, mainWindow)); }, 5s))
        << IsCentredOver(picker.window, mainWindow).message();
}

// The main window starts at the top left corner, where a larger picker could not be centred over
// it without leaving the screen; in the middle of the screen there is room on every side.
void MoveToMiddleOfScreen(HWND window) {
    const RECT rect = RectOf(window);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST_F(ConvertFile, BothPickersOpenWithTheOneFilterAndStarTxtCentredOverTheMainWindow) {
    const std::string input = m_folder.Path("sutta.txt");
    WriteFileBytes(input, "eva.m\r\n");
    MoveToMiddleOfScreen(m_session.MainWindow());

    m_session.ClickConvert();
    const MessageBoxInfo first = m_session.WaitForMessage();
    EXPECT_EQ(GetWindow(first.window, GW_OWNER), m_session.MainWindow())
        << "the message box is owned by the main window";
    EXPECT_FALSE(IsWindowEnabled(m_session.MainWindow())) << "modal to the main window";
    m_session.Dismiss(first);

    {
        SCOPED_TRACE("input picker");
        ExpectPickerSetUpAsTheCommandWants(m_session.WaitForPicker(), m_session.MainWindow());
    }
    m_session.PickFile(input);
    EXPECT_TRUE(IsProgramMessage(m_session.DismissNextMessage(), kSecondMessage));
    const FilePicker output = m_session.WaitForPicker();
    {
        SCOPED_TRACE("output picker");
        ExpectPickerSetUpAsTheCommandWants(output, m_session.MainWindow());
    }
    CancelPicker(output);
    ExpectBackAtMainWindow();
}

}  // namespace
}  // namespace akkharin::wine
