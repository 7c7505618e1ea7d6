#pragma once

#include <windows.h>

#include <span>
#include <type_traits>

namespace akkharin {

// Base of every modal dialog, built from a dialog template addressed by number.
//
// A dialog says which messages and control notifications it handles in a table returned by
// Messages(), one entry per handler:
//
//     MessageTable Messages() const override {
//         static constexpr MessageEntry table[] = {
//             OnMessage<&CMyDlg::OnPaint>(WM_PAINT),
//             OnClicked<&CMyDlg::OnApply>(IDC_APPLY),
//         };
//         return table;
//     }
//
// Handlers are members taking nothing, (UINT, LPARAM) with the message's parameters, or, for a
// click, the int id of the control clicked, so that one handler can serve several controls; a
// handler returning HICON answers with it (WM_QUERYDRAGICON is one of the few messages whose
// answer is the dialog procedure's own result). A handler that wants the system's own handling as
// well calls Default(). OK and Cancel end the dialog unless the table says otherwise.
class CDialog {
  public:
    struct MessageEntry {
        UINT message;
        UINT code;      // notification code, for WM_COMMAND only
        int controlId;  // control that notifies, for WM_COMMAND only
        INT_PTR (*handler)(CDialog& dialog, WPARAM wParam, LPARAM lParam);
    };
    using MessageTable = std::span<const MessageEntry>;

    // With no parent the dialog is owned by the application's main window, unless it is that
    // window itself, which then has no owner.
    explicit CDialog(unsigned templateId, HWND parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Shows the dialog and returns its end code once it has gone: IDOK, IDCANCEL, or -1 when the
    // window cannot be created.
    INT_PTR DoModal();

    HWND GetSafeHwnd() const { return m_hWnd; }
    unsigned TemplateId() const { return m_nTemplateId; }
    // The dialog object running in this top-level window, if it is one of ours.
    static CDialog* FromWindow(HWND window);

  protected:
    virtual MessageTable Messages() const { return {}; }
    // Takes data from the controls; false keeps the dialog open.
    virtual bool DoDataExchange() { return true; }
    // Called once the window and its controls exist, before the dialog is first shown. True lets
    // the system put the focus on the first tab stop.
    virtual BOOL OnInitDialog() { return TRUE; }

    void OnOK();
    void OnCancel();
    // Asks for the system's own handling of the message being handled, after the handler.
    void Default() { m_bDefault = true; }

    template <auto handler>
    static constexpr MessageEntry OnMessage(UINT message) {
        return {message, 0, 0, &Call<handler>};
    }
    template <auto handler>
    static constexpr MessageEntry OnClicked(int controlId) {
        return {WM_COMMAND, BN_CLICKED, controlId, &Call<handler>};
    }

    HWND m_hWnd = nullptr;

  private:
    template <class Member>
    struct MemberOf;
    template <class Class, class Result, class... Arguments>
    struct MemberOf<Result (Class::*)(Arguments...)> {
        using Type = Class;
    };

    template <auto handler>
    static INT_PTR Call(CDialog& dialog, WPARAM wParam, LPARAM lParam) {
        using Dialog = typename MemberOf<decltype(handler)>::Type;
        Dialog& self = static_cast<Dialog&>(dialog);
        if constexpr (std::is_invocable_v<decltype(handler), Dialog&, UINT, LPARAM>) {
            (self.*handler)(static_cast<UINT>(wParam), lParam);
            return TRUE;
        } else if constexpr (std::is_invocable_v<decltype(handler), Dialog&, int>) {
            (self.*handler)(static_cast<int>(LOWORD(wParam)));
            return TRUE;
        } else if constexpr (std::is_same_v<std::invoke_result_t<decltype(handler), Dialog&>,
                                            HICON>) {
            return reinterpret_cast<INT_PTR>((self.*handler)());
        } else {
            (self.*handler)();
            return TRUE;
        }
    }

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept;
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR InitDialog();
    HWND Owner() const;

    unsigned m_nTemplateId;
    HWND m_hParent;
    bool m_bDefault = false;
    // Dialogs whose windows exist, innermost first, for finding the dialog of a window.
    CDialog* m_pOuter = nullptr;
    static inline CDialog* s_pInnermost = nullptr;
};

}  // namespace akkharin
