#include "akkharin_dlg.h"

#include "framework/handles.h"
#include "framework/resource_id.h"
#include "framework/win_app.h"
#include "icon_position.h"
#include "resource.h"

namespace akkharin {

CAkkharinDlg::CAkkharinDlg(HWND parent)
    : CDialog(IDD_AKKHARIN_DIALOG, parent),
      m_hIcon(LoadIconA(AppInstance(), ResourceNumber(IDR_MAINFRAME))) {}

BOOL CAkkharinDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    return TRUE;  // focus to the first tab stop, "Done - Exit Program"
}

void CAkkharinDlg::OnSysCommand(UINT, LPARAM) {
    Default();
}

// A dialog has no class icon, so when minimised it draws its own.
void CAkkharinDlg::OnPaint() {
    if (!IsIconic(m_hWnd)) {
        Default();
        return;
    }
    const PaintContext paint = BeginPainting(m_hWnd);
    SendMessageA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.get()), 0);

    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    DrawIcon(paint.get(), CentredIconOffset(client.right - client.left, cxIcon),
             CentredIconOffset(client.bottom - client.top, cyIcon), m_hIcon);
}

// The system shows this while the minimised window is dragged.
HICON CAkkharinDlg::OnQueryDragIcon() {
    return m_hIcon;
}

}  // namespace akkharin
