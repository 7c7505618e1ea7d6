#include "convert_dialogue_win32.h"

#include "font_options_dlg.h"
#include "framework/file_picker.h"
#include "framework/message_box.h"

namespace akkharin {

void CScreenDialogueUser::ShowMessage(const std::string& text) {
    akkharin::ShowMessage(text);
}

std::optional<std::string> CScreenDialogueUser::PickInputFile(const std::string& filter) {
    return PickFileToOpen(filter);
}

std::optional<std::string> CScreenDialogueUser::PickOutputFile(const std::string& filter) {
    return PickFileToSave(filter);
}

// A dialog that could not be created (-1) was never initialised and holds no code, so it ends
// the command as Cancel does, without a message.
std::optional<TargetFont> CScreenDialogueUser::ChooseFont() {
    CFontOptionsDlg dlg;
    if (dlg.DoModal() != IDOK) {
        return std::nullopt;
    }
    return dlg.m_nFont;
}

}  // namespace akkharin
