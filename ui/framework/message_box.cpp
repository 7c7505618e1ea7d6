/*
 * Settles the icon, then blocks until the user answers.
 */
#include "framework/message_box.h"

#include "framework/win_app.h"

namespace akkharin {

int ShowMessage(const std::string& text, UINT type) {
    // MB_OK is zero, so only masking can detect it.
    if ((type & MB_ICONMASK) == 0 && (type & MB_TYPEMASK) == MB_OK) {
        type |= MB_ICONEXCLAMATION;
    }
    return MessageBoxA(MainWindow(), text.c_str(), AppName().c_str(), type);
}

}  // namespace akkharin
