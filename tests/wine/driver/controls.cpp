/*
 * Reads a dialog's controls into plain values, so a Control shows the moment it was read and does
 * not follow later changes of the window.
 */
#include "controls.h"

#include <stdexcept>

#include "window_query.h"

namespace akkharin::wine {

Control ControlOf(HWND window) {
    return Control{window,         GetDlgCtrlID(window), ClassNameOf(window),
                   TextOf(window), StyleOf(window),      ExStyleOf(window)};
}

std::vector<Control> ControlsOf(HWND dialog) {
    std::vector<Control> controls;
    for (HWND child : ChildrenOf(dialog)) {
        controls.push_back(ControlOf(child));
    }
    return controls;
}

bool HasNoId(const Control& control) {
    return control.id == -1 || control.id == 0xFFFF;
}

int CheckStateOf(HWND button) {
    DWORD_PTR state = 0;
    // Zero means that no answer came, within 5 seconds at most; state would then still be 0, which
    // reads as BST_UNCHECKED.
    if (!SendMessageTimeoutA(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state)) {
        throw std::runtime_error("no answer to BM_GETCHECK from " + Describe(button));
    }
    return static_cast<int>(state);
}

}  // namespace akkharin::wine
