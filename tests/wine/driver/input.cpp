/*
 * Drives another program's windows in two ways. PostKey, PressKey, PostChars, ClickButton and
 * PostSysCommand post messages and return at once, before the target has handled them. SendKeys
 * and ClickWithMouse go through the system input queue, which serves the foreground window or the
 * cursor position, so they first call BringToForeground and send nothing if that fails. SetText
 * alone waits for the control's answer.
 */
#include "input.h"

#include <vector>

#include "poll.h"
#include "window_query.h"

namespace akkharin::wine {
namespace {

// Builds the lParam of a key message, with the scan code from bit 16 up. Tab, scan code 0x0F,
// gives 0x000F0001 going down and 0xC00F0001 coming up.
LPARAM KeyParam(UINT virtualKey, bool up) {
    const UINT scanCode = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    // Repeat count 1; for the release also the previous-state and transition bits.
    LPARAM param = 1 | static_cast<LPARAM>(scanCode << 16);
    if (up) {
        param |= static_cast<LPARAM>(0xC0000000u);
    }
    return param;
}

bool BringToForeground(HWND topLevel) {
    SetForegroundWindow(topLevel);
    // The system may refuse or delay the switch, so the outcome is polled rather than assumed.
    return PollFor([&] { return GetForegroundWindow() == topLevel; }, 2s);
}

INPUT KeyInput(UINT virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT MouseInput(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

}  // namespace

void PostKey(HWND target, UINT virtualKey) {
    PostMessageA(target, WM_KEYDOWN, virtualKey, KeyParam(virtualKey, false));
    PostMessageA(target, WM_KEYUP, virtualKey, KeyParam(virtualKey, true));
}

void PressKey(HWND window, UINT virtualKey) {
    // Without a focused window in that thread, the key goes to window itself.
    HWND focus = FocusInThreadOf(window);
    PostKey(focus != nullptr ? focus : window, virtualKey);
}

void PostChars(HWND target, const std::string& text) {
    // Unsigned, so that a byte above 0x7F is not sign-extended in wParam.
    for (unsigned char c : text) {
        PostMessageA(target, WM_CHAR, c, 1);
    }
}

bool SendKeys(HWND topLevel, std::initializer_list<UINT> virtualKeys) {
    if (!BringToForeground(topLevel)) {
        return false;
    }
    std::vector<INPUT> inputs;
    for (UINT key : virtualKeys) {
        inputs.push_back(KeyInput(key, false));
    }
    for (auto key = std::rbegin(virtualKeys); key != std::rend(virtualKeys); ++key) {
        inputs.push_back(KeyInput(*key, true));
    }
    // One call keeps the events together, with no other input between them. The result is not
    // checked: true means only that the window was in front.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return true;
}

void ClickButton(HWND button) {
    PostMessageA(button, BM_CLICK, 0, 0);
}

bool ClickWithMouse(HWND control) {
    // The foreground belongs to top-level windows, so the control's root is raised.
    if (!BringToForeground(GetAncestor(control, GA_ROOT))) {
        return false;
    }
    RECT rect{};
    GetWindowRect(control, &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // The events carry no coordinates; they act where SetCursorPos left the cursor.
    INPUT clicks[2] = {MouseInput(MOUSEEVENTF_LEFTDOWN), MouseInput(MOUSEEVENTF_LEFTUP)};
    SendInput(2, clicks, sizeof(INPUT));
    return true;
}

void PostSysCommand(HWND window, WPARAM command) {
    PostMessageA(window, WM_SYSCOMMAND, command, 0);
}

bool SetText(HWND control, const std::string& text) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_ABORTIFHUNG, 5000, &result) != 0 &&
           result == TRUE;
}

}  // namespace akkharin::wine
