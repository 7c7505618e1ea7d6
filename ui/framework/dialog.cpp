#include "framework/dialog.h"

#include <exception>
#include <utility>

#include "framework/centre_window.h"
#include "framework/failure_text.h"
#include "framework/message_box.h"
#include "framework/resource_id.h"
#include "framework/win_app.h"
#include "unique_resource.h"

namespace akkharin {

namespace {

bool Matches(const CDialog::MessageEntry& entry, UINT message, WPARAM wParam) {
    if (entry.message != message) {
        return false;
    }
    return message != WM_COMMAND ||
           (HIWORD(wParam) == entry.code && static_cast<int>(LOWORD(wParam)) == entry.controlId);
}

// Gives the outer message its own request for default handling back, however the handler ends.
struct RestoreRequest {
    bool outer = false;
    void operator()(bool* request) const { *request = outer; }
};

}  // namespace

CDialog::CDialog(unsigned templateId, HWND parent) : m_nTemplateId(templateId), m_hParent(parent) {}

CDialog::~CDialog() {
    CWinApp* app = CWinApp::Current();
    if (app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
    }
}

INT_PTR CDialog::DoModal() {
    // Listed for as long as its window can exist, so that the help key can find the dialog.
    m_pOuter = std::exchange(s_pInnermost, this);
    const INT_PTR result = DialogBoxParamA(AppInstance(), ResourceNumber(m_nTemplateId), Owner(),
                                           &DialogProc, reinterpret_cast<LPARAM>(this));
    s_pInnermost = std::exchange(m_pOuter, nullptr);
    return result;
}

CDialog* CDialog::FromWindow(HWND window) {
    for (CDialog* dialog = s_pInnermost; dialog != nullptr; dialog = dialog->m_pOuter) {
        if (window != nullptr && dialog->m_hWnd == window) {
            return dialog;
        }
    }
    return nullptr;
}

void CDialog::OnOK() {
    if (DoDataExchange()) {
        EndDialog(m_hWnd, IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(m_hWnd, IDCANCEL);
}

HWND CDialog::Owner() const {
    if (m_hParent != nullptr) {
        return m_hParent;
    }
    const CWinApp* app = CWinApp::Current();
    return app != nullptr && app->m_pMainWnd != this ? app->MainWindow() : nullptr;
}

namespace {

// Shows why a command ended. Whatever the report itself runs into, the window goes on.
void ReportFailure(const std::exception_ptr& failure) noexcept {
    try {
        ShowMessage(FailureText(failure), MB_ICONSTOP | MB_OK);
    } catch (...) {
        // Not even the report could be made; there is nothing left to tell the user with.
    }
}

}  // namespace

// Every message of every dialog comes through here, and no exception may unwind through the
// system's code that called us. One that a handler lets out (a file error, memory running out,
// anything) has ended the command, whose files closed as it left; it is reported, and the window
// goes on.
INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept {
    try {
        if (message == WM_INITDIALOG) {
            auto* dialog = reinterpret_cast<CDialog*>(lParam);
            SetWindowLongPtrA(window, DWLP_USER, lParam);
            dialog->m_hWnd = window;
            return dialog->InitDialog();
        }
        auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER));
        if (dialog == nullptr) {
            return FALSE;  // messages before WM_INITDIALOG
        }
        if (message == WM_NCDESTROY) {
            dialog->m_hWnd = nullptr;
            return FALSE;
        }
        return dialog->Dispatch(message, wParam, lParam);
    } catch (...) {
        ReportFailure(std::current_exception());
        return TRUE;  // the message counts as handled
    }
}

INT_PTR CDialog::InitDialog() {
    // A dialog over another window appears in its middle; the main window has no owner and stays
    // where its template puts it.
    if (HWND owner = GetWindow(m_hWnd, GW_OWNER)) {
        CentreWindowOver(m_hWnd, owner);
    }
    return OnInitDialog();
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    for (const MessageEntry& entry : Messages()) {
        if (Matches(entry, message, wParam)) {
            // A handler may run a modal loop that dispatches to this dialog again, so the
            // request for default handling is kept per message.
            const UniqueResource<bool*, RestoreRequest> outerRequest(
                &m_bDefault, RestoreRequest{std::exchange(m_bDefault, false)});
            const INT_PTR result = entry.handler(*this, wParam, lParam);
            return m_bDefault ? FALSE : result;
        }
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDOK:
                OnOK();
                return TRUE;
            case IDCANCEL:
                OnCancel();
                return TRUE;
            default:
                break;
        }
    }
    return FALSE;
}

}  // namespace akkharin
