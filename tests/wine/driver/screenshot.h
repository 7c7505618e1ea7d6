#pragma once

#include <windows.h>

#include <string>

#include "image.h"

namespace akkharin::wine {

// What the screen shows inside rect (screen coordinates), copied from the screen's device context.
Image CaptureScreenRect(const RECT& rect);
// What the screen shows where window lies, frame and caption included. The window should be on
// top and painted; SaveScreenshot sees to both.
Image CaptureWindow(HWND window);

// Brings window to the top, waits until its program has painted it and saves it as a PNG at path
// (a Windows path). False if the file could not be written.
bool SaveScreenshot(HWND window, const std::string& path);

}  // namespace akkharin::wine
