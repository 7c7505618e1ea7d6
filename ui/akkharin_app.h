#pragma once

#include "framework/win_app.h"

namespace akkharin {

// The application: its start routine runs the main window and then lets the program end.
class CAkkharinApp : public CWinApp {
  protected:
    bool InitInstance() override;
};

}  // namespace akkharin
