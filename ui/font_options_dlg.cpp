#include "font_options_dlg.h"

#include <algorithm>

namespace akkharin {

CFontOptionsDlg::CFontOptionsDlg(HWND parent) : CDialog(IDD_FONT_OPTIONS, parent) {}

BOOL CFontOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nFont = fontLeedsBit;
    SendDlgItemMessageA(m_hWnd, IDC_FONT_LEEDSBIT, BM_SETCHECK, BST_CHECKED, 0);
    return TRUE;  // focus to the first tab stop, the checked radio button
}

// Bound to the buttons of kFontButtons alone, so the id is always found.
void CFontOptionsDlg::OnFontClicked(int controlId) {
    const auto* button = std::ranges::find(kFontButtons, controlId, &FontButton::controlId);
    if (button != std::end(kFontButtons)) {
        m_nFont = button->font;
    }
}

}  // namespace akkharin
