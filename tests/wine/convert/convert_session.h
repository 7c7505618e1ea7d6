#pragma once

#include <windows.h>

#include <string>

#include "driver/message_box.h"
#include "driver/process.h"
#include "picker_driver.h"

namespace akkharin::wine {

// The real program, started fresh, with its main window waiting for the user, and the steps of
// "Convert a File" as the user takes them. Each step waits for the window it needs and throws
// std::runtime_error, naming what is on the screen instead, if it does not come.
class ConvertSession {
  public:
    ConvertSession();
    // Ends the program if a test left it running.
    ~ConvertSession() = default;
    ConvertSession(const ConvertSession&) = delete;
    ConvertSession& operator=(const ConvertSession&) = delete;

    DWORD ProcessId() const { return m_process.Id(); }
    HWND MainWindow() const { return m_mainWindow; }

    void ClickConvert() const;
    // The next message box, read but left on the screen.
    MessageBoxInfo WaitForMessage() const;
    // Presses the box's OK and waits until it has gone.
    void Dismiss(const MessageBoxInfo& box) const;
    // WaitForMessage and Dismiss; returns the box as it was read.
    MessageBoxInfo DismissNextMessage() const;

    FilePicker WaitForPicker() const;
    // Types path into the next picker and presses OK.
    void PickFile(const std::string& path) const;

    // The font options dialog, once it is on the screen.
    HWND WaitForFontDialog() const;
    // Clicks the radio button of the font (IDC_FONT_...) in the font dialog, then OK.
    void ChooseFont(int radioId) const;
    void CancelFontDialog() const;

    // True once nothing but the main window is open and it takes input again.
    bool IsBackAtMainWindow() const;
    // Presses "Done - Exit Program"; true if the program then ends.
    bool Exit();

  private:
    Process m_process;
    HWND m_mainWindow = nullptr;
};

}  // namespace akkharin::wine
