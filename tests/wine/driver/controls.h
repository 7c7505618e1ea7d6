#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace akkharin::wine {

// One control of a dialog as the user's side of the system sees it.
struct Control {
    HWND window = nullptr;
    int id = 0;
    std::string className;
    std::string text;
    LONG style = 0;
    LONG exStyle = 0;
};

Control ControlOf(HWND window);
// The dialog's controls in template order.
std::vector<Control> ControlsOf(HWND dialog);

// True for the id that a template gives a control without one of its own (-1, which a classic
// template stores in 16 bits).
bool HasNoId(const Control& control);

// BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE; throws std::runtime_error if the button does
// not answer.
int CheckStateOf(HWND button);

}  // namespace akkharin::wine
