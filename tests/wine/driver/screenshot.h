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

// The image as a Windows bitmap file (24 bits, rows from the bottom up), making missing
// directories; false on failure. ImageMagick's convert turns it into a PNG on the Linux side.
bool WriteBmp(const std::string& path, const Image& image);

// Brings window to the top, waits until its program has painted it and saves it as a bitmap file
// at path (a Windows path). False if the file could not be written.
bool SaveScreenshot(HWND window, const std::string& path);

}  // namespace akkharin::wine
