/*
 * Runs a modal dialog on the calling thread while a second thread works its window. DoModal
 * returns only when the dialog ends, so RunDriven starts that thread first and Drive waits for the
 * window to appear. After the callback, Drive waits for the window to go and otherwise cancels it,
 * since DoModal and then the join depend on its closing.
 */
#include "driven_dialog.h"

#include <gtest/gtest.h>

#include <exception>
#include <thread>

#include "driver/poll.h"
#include "driver/window_query.h"

namespace akkharin::wine {
namespace {

bool WaitUntilGone(HWND window) {
    return PollFor([&] { return !IsWindow(window); }, 5s);
}

void Drive(const std::string& caption, const std::function<void(HWND window)>& drive) {
    HWND window = nullptr;
    try {
        window = WaitForTopLevelWindow(GetCurrentProcessId(), {"#32770", caption}, 10s);
        // Answered only once the dialog's thread is in its modal loop.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
        drive(window);
    } catch (const std::exception& error) {
        // An exception that left the thread's function would end the whole test program.
        ADD_FAILURE() << error.what();
    }
    // A callback that returned early, say at a failed ASSERT, gets here with the dialog still
    // open.
    if (window != nullptr && !WaitUntilGone(window)) {
        ADD_FAILURE() << "the dialog is still open; cancelling it";
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        if (!WaitUntilGone(window)) {
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
    }
}

}  // namespace

INT_PTR RunDriven(CDialog& dialog, const std::string& caption,
                  const std::function<void(HWND window)>& drive) {
    // The callback can go by reference because the join below comes before the return; the caption
    // is copied.
    std::thread driver(Drive, caption, std::cref(drive));
    const INT_PTR result = dialog.DoModal();
    driver.join();
    return result;
}

}  // namespace akkharin::wine
