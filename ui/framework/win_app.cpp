#include "framework/win_app.h"

#include <commctrl.h>

#include "framework/dialog.h"
#include "framework/handles.h"
#include "framework/help_key.h"
#include "framework/message_box.h"
#include "framework/module_names.h"

namespace akkharin {

namespace {

// The help topic of a dialog is this base plus the number of its template.
constexpr DWORD kDialogHelpTopicBase = 0x20000;

std::string ModulePath(HINSTANCE instance) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(instance, path, MAX_PATH);
    return path;
}

}  // namespace

CWinApp::CWinApp() {
    s_pApp = this;
}

CWinApp::~CWinApp() {
    if (s_pApp == this) {
        s_pApp = nullptr;
    }
}

int CWinApp::Run(HINSTANCE instance) {
    // A missing disk or an unopenable file must reach the program as a failed call, not as a box
    // of the system's own.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_hInstance = instance;
    const std::string exePath = ModulePath(instance);
    m_strAppName = ApplicationNameFromPath(exePath);
    m_strHelpPath = HelpPathFromPath(exePath);

    // Support for embedded (OLE) controls in dialogs and the CTL3D look were start-up steps of
    // the framework this program once used. No dialog here holds an embedded control, and the
    // manifest's common controls give the system's own look, so both are left out. Loading the
    // common controls before the first dialog registers their classes (Windows XP needs that).
    InitCommonControls();

    const UniqueHook helpKey(
        SetWindowsHookExA(WH_MSGFILTER, &HelpKeyFilter, nullptr, GetCurrentThreadId()));
    InitInstance();
    return 0;
}

HWND CWinApp::MainWindow() const {
    return m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr;
}

void CWinApp::OnHelp(unsigned templateId) const {
    const PreviousCursor cursor = ShowWaitCursor();
    if (!WinHelpA(MainWindow(), m_strHelpPath.c_str(), HELP_CONTEXT,
                  kDialogHelpTopicBase + templateId)) {
        ShowMessage("Failed to launch help.");
    }
}

HINSTANCE AppInstance() {
    const CWinApp* app = CWinApp::Current();
    return app != nullptr && app->Instance() != nullptr ? app->Instance()
                                                        : GetModuleHandleA(nullptr);
}

std::string AppName() {
    const CWinApp* app = CWinApp::Current();
    if (app != nullptr && app->Instance() != nullptr) {
        return app->AppName();
    }
    return ApplicationNameFromPath(ModulePath(nullptr));
}

HWND MainWindow() {
    const CWinApp* app = CWinApp::Current();
    return app != nullptr ? app->MainWindow() : nullptr;
}

}  // namespace akkharin
