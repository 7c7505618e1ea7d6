#include "framework/help_key.h"

#include "framework/dialog.h"
#include "framework/win_app.h"

namespace akkharin {

namespace {

bool IsDown(int key) {
    return GetKeyState(key) < 0;
}

bool IsPlainF1(const MSG& message) {
    return message.message == WM_KEYDOWN && message.wParam == VK_F1 && !IsDown(VK_SHIFT) &&
           !IsDown(VK_CONTROL) && !IsDown(VK_MENU);
}

}  // namespace

LRESULT CALLBACK HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam) {
    // Message boxes and file pickers run the same kind of loop; F1 there is not ours to answer.
    if (code == MSGF_DIALOGBOX) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        const CWinApp* app = CWinApp::Current();
        if (app != nullptr && IsPlainF1(message)) {
            if (const CDialog* dialog = CDialog::FromWindow(GetAncestor(message.hwnd, GA_ROOT))) {
                app->OnHelp(dialog->TemplateId());
                return TRUE;
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace akkharin
