#pragma once

#include <windows.h>

#include "framework/dialog.h"
#include "resource.h"

namespace akkharin {

// Asks for which of the five fonts the new file is written. Opens with 'LeedsBit PaliTranslit'
// chosen; after OK, m_nFont holds the code of the choice.
class CFontOptionsDlg : public CDialog {
    MessageTable Messages() const override {
        static constexpr MessageEntry table[] = {
            OnClicked<&CFontOptionsDlg::OnFontCSX>(IDC_FONT_CSX),
            OnClicked<&CFontOptionsDlg::OnFontLeedsBit>(IDC_FONT_LEEDSBIT),
            OnClicked<&CFontOptionsDlg::OnFontTimesNorman>(IDC_FONT_TIMES_NORMAN),
            OnClicked<&CFontOptionsDlg::OnFontVriRomanPali>(IDC_FONT_VRIROMANPALI),
            OnClicked<&CFontOptionsDlg::OnFontSktTimes>(IDC_FONT_SKT_TIMES),
        };
        return table;
    }

  public:
    explicit CFontOptionsDlg(HWND parent = nullptr);

    // The code of the last radio button clicked, or of the one chosen at the start. The check
    // marks are never read: the radio group keeps them in step with the clicks. 0 (no font)
    // until the dialog has been initialised.
    int m_nFont = 0;

  protected:
    BOOL OnInitDialog() override;

  private:
    void OnFontCSX();
    void OnFontLeedsBit();
    void OnFontTimesNorman();
    void OnFontVriRomanPali();
    void OnFontSktTimes();
};

}  // namespace akkharin
