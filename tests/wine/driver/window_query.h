#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace akkharin::wine {

// What every window of another program can tell us without our help.
std::string ClassNameOf(HWND window);
// The window's text, asked for with WM_GETTEXT so that controls answer as they would to the user.
std::string TextOf(HWND window);
LONG StyleOf(HWND window);
LONG ExStyleOf(HWND window);
DWORD ProcessOf(HWND window);
DWORD ThreadOf(HWND window);

// The top-level windows of a process, in Z order, the hidden ones included when asked for.
std::vector<HWND> TopLevelWindowsOf(DWORD processId, bool includeHidden = false);

// A description of one window for failure messages: class, caption and handle.
std::string Describe(HWND window);
// Every visible top-level window of the process, described, for failure messages.
std::string DescribeTopLevelWindowsOf(DWORD processId);

// Which top-level window a test is waiting for; an empty field matches anything.
struct WindowQuery {
    std::string className;
    std::string caption;
};

// The first visible top-level window of the process that matches, or nullptr if there is none yet.
HWND FindTopLevelWindow(DWORD processId, const WindowQuery& query);
// Waits for a visible top-level window of the process that matches. Throws std::runtime_error
// naming the query and the windows that were there instead if none appears in time.
HWND WaitForTopLevelWindow(DWORD processId, const WindowQuery& query,
                           std::chrono::milliseconds timeout);

// The direct children of a window in Z order, which for a dialog is its template's order.
std::vector<HWND> ChildrenOf(HWND parent);

// The window that has the keyboard focus in the thread that owns window, or nullptr.
HWND FocusInThreadOf(HWND window);
// The active window of the thread that owns window, or nullptr.
HWND ActiveWindowInThreadOf(HWND window);

}  // namespace akkharin::wine
