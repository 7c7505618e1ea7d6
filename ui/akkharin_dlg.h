#pragma once

#include <windows.h>

#include "framework/dialog.h"
#include "resource.h"

namespace akkharin {

// The main window: what the program does, the input scheme, and the two buttons "Convert a File"
// and "Done - Exit Program".
class CAkkharinDlg : public CDialog {
    MessageTable Messages() const override {
        static constexpr MessageEntry table[] = {
            OnMessage<&CAkkharinDlg::OnSysCommand>(WM_SYSCOMMAND),
            OnMessage<&CAkkharinDlg::OnPaint>(WM_PAINT),
            OnMessage<&CAkkharinDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
            OnClicked<&CAkkharinDlg::OnConvertFile>(IDC_CONVERT),
        };
        return table;
    }

  public:
    explicit CAkkharinDlg(HWND parent = nullptr);

  protected:
    BOOL OnInitDialog() override;

  private:
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HICON OnQueryDragIcon();
    // The one working command: leads the user through converting a file.
    void OnConvertFile();

    // The font code of the last conversion that got past the font choice; 0 names no font.
    int m_nFont = 0;
    // Shared with the system, so never destroyed.
    HICON m_hIcon;
};

}  // namespace akkharin
