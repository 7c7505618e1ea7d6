#pragma once

#include <windows.h>

namespace akkharin {

// Message filter of the modal loops: F1 without Shift, Ctrl or Alt in one of our dialogs asks
// the application for that dialog's help topic and goes no further. Installed as WH_MSGFILTER.
LRESULT CALLBACK HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam);

}  // namespace akkharin
