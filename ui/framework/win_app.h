#pragma once

#include <windows.h>

#include <string>

namespace akkharin {

class CDialog;

// Base of the one application object. WinMain hands the instance to Run, which prepares what
// every window needs and then calls the program's start routine, InitInstance.
class CWinApp {
  public:
    // Registers this object as the application; there is only ever one.
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up and the whole life of the program; returns the process's exit status.
    int Run(HINSTANCE instance);

    static CWinApp* Current() { return s_pApp; }

    HINSTANCE Instance() const { return m_hInstance; }
    // The executable's base name, the caption of every message box.
    const std::string& AppName() const { return m_strAppName; }
    // The executable's path with ".HLP" in place of its extension.
    const std::string& HelpPath() const { return m_strHelpPath; }
    // The window that help requests go to and that owns later dialogs and message boxes; null
    // before the main dialog has its window and after it has gone.
    HWND MainWindow() const;
    // Asks the system help viewer for the topic of the dialog with this template number.
    void OnHelp(unsigned templateId) const;

  protected:
    // The start routine. Its result says whether to go on into a message loop of the
    // application's own; every window here is a modal dialog with its own loop, so the program
    // always answers false and this layer provides no such loop.
    virtual bool InitInstance() = 0;

    CDialog* m_pMainWnd = nullptr;

  private:
    friend class CDialog;  // forgets itself as the main window when it goes

    static inline CWinApp* s_pApp = nullptr;

    HINSTANCE m_hInstance = nullptr;
    std::string m_strAppName;
    std::string m_strHelpPath;
};

// What the rest of the layer asks of the application, with a sensible answer when no
// application object runs (a test program that shows a dialog on its own).
HINSTANCE AppInstance();
std::string AppName();
HWND MainWindow();

}  // namespace akkharin
