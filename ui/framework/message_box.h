#pragma once

#include <windows.h>

#include <string>

namespace akkharin {

// The program's message box: owned by the main window and captioned with the application name.
// A box that asks for OK alone and names no icon gets the exclamation icon. Returns the button
// that ended it.
int ShowMessage(const std::string& text, UINT type = MB_OK);

}  // namespace akkharin
