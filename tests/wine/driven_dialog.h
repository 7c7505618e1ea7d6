#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "framework/dialog.h"

namespace akkharin::wine {

// Runs a dialog of the program modally on this thread, as the program does, while drive() works
// its window from a second thread as a user would, and returns the end code. The driving thread
// starts once the dialog waits for input. If the dialog is still open after drive() returns, the
// test fails and the dialog is cancelled so that the test program goes on.
INT_PTR RunDriven(CDialog& dialog, const std::string& caption,
                  const std::function<void(HWND window)>& drive);

}  // namespace akkharin::wine
