#include "akkharin_dlg.h"
#include "convert_dialogue_win32.h"
#include "convert_file_dialogue.h"

namespace akkharin {

// A FileError from converting or closing, or any other exception (memory running out on a line
// too long to hold), leaves through here; the dialog layer reports it where it dispatched the
// click, and the main window goes on.
void CAkkharinDlg::OnConvertFile() {
    CScreenDialogueUser user;
    RunConvertFileDialogue(user, m_nFont);
}

}  // namespace akkharin
