#include "akkharin_dlg.h"
#include "framework/message_box.h"

namespace akkharin {

void CAkkharinDlg::OnConvertFile() {
    ShowMessage("First, we select the file we wish to convert.");
}

}  // namespace akkharin
