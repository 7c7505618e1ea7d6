#include "akkharin_app.h"

#include "akkharin_dlg.h"

namespace akkharin {

bool CAkkharinApp::InitInstance() {
    CAkkharinDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The main window has ended, and with it the program: no message loop follows.
    return false;
}

}  // namespace akkharin
