#include "font_options_dlg.h"

#include "resource.h"
#include "target_font.h"

namespace akkharin {

CFontOptionsDlg::CFontOptionsDlg(HWND parent) : CDialog(IDD_FONT_OPTIONS, parent) {}

BOOL CFontOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nFont = fontLeedsBit;
    SendDlgItemMessageA(m_hWnd, IDC_FONT_LEEDSBIT, BM_SETCHECK, BST_CHECKED, 0);
    return TRUE;  // focus to the first tab stop, the checked radio button
}

void CFontOptionsDlg::OnFontCSX() {
    m_nFont = fontCSX;
}

void CFontOptionsDlg::OnFontLeedsBit() {
    m_nFont = fontLeedsBit;
}

void CFontOptionsDlg::OnFontTimesNorman() {
    m_nFont = fontTimesNorman;
}

void CFontOptionsDlg::OnFontVriRomanPali() {
    m_nFont = fontVriRomanPali;
}

void CFontOptionsDlg::OnFontSktTimes() {
    m_nFont = fontSktTimes;
}

}  // namespace akkharin
