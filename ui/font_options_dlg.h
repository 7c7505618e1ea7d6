#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

#include "akkharin/fonts.h"
#include "framework/dialog.h"
#include "resource.h"

namespace akkharin {

// Which font each radio button of the template stands for. The codes are the registry's own
// (akkharin/fonts.h); they do not follow the buttons' order on the screen.
struct FontButton {
    int controlId;
    TargetFont font;
};

inline constexpr FontButton kFontButtons[] = {
    {IDC_FONT_CSX, fontCSX},
    {IDC_FONT_LEEDSBIT, fontLeedsBit},
    {IDC_FONT_TIMES_NORMAN, fontTimesNorman},
    {IDC_FONT_VRIROMANPALI, fontVriRomanPali},
    {IDC_FONT_SKT_TIMES, fontSktTimes},
};

// Asks for which of the five fonts the new file is written. Opens with 'LeedsBit PaliTranslit'
// chosen; after OK, m_nFont holds the code of the choice.
class CFontOptionsDlg : public CDialog {
    MessageTable Messages() const override {
        static constexpr auto table = [] {
            std::array<MessageEntry, std::size(kFontButtons)> entries{};
            for (std::size_t i = 0; i < entries.size(); ++i) {
                entries[i] = OnClicked<&CFontOptionsDlg::OnFontClicked>(kFontButtons[i].controlId);
            }
            return entries;
        }();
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
    void OnFontClicked(int controlId);
};

}  // namespace akkharin
