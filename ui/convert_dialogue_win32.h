#pragma once

#include <windows.h>
// Through windows.h, commdlg.h maps ChooseFont to the system's font picker, ChooseFontA. The
// dialogue's ChooseFont is the program's own font options dialog, so the name must stay ours in
// every file that sees both.
#undef ChooseFont

#include <optional>
#include <string>

#include "akkharin/fonts.h"
#include "convert_dialogue_user.h"

namespace akkharin {

// The person at the screen, met through the program's message boxes, the system's file pickers
// and the font options dialog, all modal to the main window.
class CScreenDialogueUser final : public ConvertDialogueUser {
  public:
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> PickInputFile(const std::string& filter) override;
    std::optional<std::string> PickOutputFile(const std::string& filter) override;
    std::optional<TargetFont> ChooseFont() override;
};

}  // namespace akkharin
