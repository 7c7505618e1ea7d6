#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace akkharin::wine {

// Puts a key press (down and up) into the queue of target's thread addressed to target, as the
// keyboard would for the focused window. Dialog keys (Tab, Escape, Enter) then work through the
// dialog's own message loop. The keyboard state is not touched, so modifiers need SendKeys.
void PostKey(HWND target, UINT virtualKey);
// PostKey to whichever window has the focus in the thread that owns window.
void PressKey(HWND window, UINT virtualKey);
// Types text into target as WM_CHAR messages.
void PostChars(HWND target, const std::string& text);

// Brings topLevel to the foreground and plays the keys through the system's input queue: each
// key goes down in order, then all come up in reverse, so {VK_SHIFT, VK_TAB} is Shift+Tab.
// Returns false if the window could not be brought to the foreground.
bool SendKeys(HWND topLevel, std::initializer_list<UINT> virtualKeys);

// Clicks a button the way a program may: BM_CLICK, posted so that a command that opens a modal
// window cannot block the test.
void ClickButton(HWND button);
// Clicks the middle of a control with the mouse, after bringing its window to the foreground.
// Returns false if the window could not be brought to the foreground.
bool ClickWithMouse(HWND control);

// A command of the title bar menu or its controls, e.g. SC_CLOSE for the close control.
void PostSysCommand(HWND window, WPARAM command);

// Replaces the text of a control (an edit box of a file picker, say); false if it does not answer.
bool SetText(HWND control, const std::string& text);

}  // namespace akkharin::wine
