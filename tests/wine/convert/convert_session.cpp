/*
 * Drives the real program from outside, by finding its windows through the process id and clicking
 * their buttons. The constructor starts the process and finds the main window; after that the
 * steps must be called in the order in which the program shows its windows. Steps that close a
 * window wait until it has gone, so the next step cannot take the old window for the new one.
 */
#include "convert_session.h"

#include <stdexcept>

#include "driver/controls.h"
#include "driver/input.h"
#include "driver/poll.h"
#include "driver/window_query.h"
#include "resource.h"

namespace akkharin::wine {
namespace {

constexpr char kMainCaption[] =
    "Akkharin 2.0 > What can I do today to help create and maintain world peace?";
constexpr char kFontCaption[] = "Font Options";
// Generous: a Wine that is busy building its fonts' cache can take seconds for a first window.
constexpr auto kWindowTimeout = 30s;

// A hidden window counts as gone too, since it can outlive its disappearance from the screen for a
// moment.
bool HasGone(HWND window) {
    return PollFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 10s);
}

}  // namespace

// m_process is built first, so if the wait for the window throws, its destructor still runs.
ConvertSession::ConvertSession() : m_process(Process::Start(ToWindowsPath(AKKHARIN_EXE))) {
    // "#32770" is the window class of system dialogs, which message boxes share, so the caption is
    // needed to tell them apart.
    m_mainWindow = WaitForTopLevelWindow(m_process.Id(), {"#32770", kMainCaption}, kWindowTimeout);
    m_process.WaitUntilIdle(10s);
}

void ConvertSession::ClickConvert() const {
    ClickButton(GetDlgItem(m_mainWindow, IDC_CONVERT));
}

MessageBoxInfo ConvertSession::WaitForMessage() const {
    return WaitForMessageBox(m_process.Id(), kWindowTimeout);
}

void ConvertSession::Dismiss(const MessageBoxInfo& box) const {
    ClickButton(GetDlgItem(box.window, IDOK));
    if (!HasGone(box.window)) {
        throw std::runtime_error("the message box \"" + box.text + "\" stays after OK");
    }
}

// The text is read before the click, as the box can no longer be read once it has closed.
MessageBoxInfo ConvertSession::DismissNextMessage() const {
    const MessageBoxInfo box = WaitForMessage();
    Dismiss(box);
    return box;
}

FilePicker ConvertSession::WaitForPicker() const {
    return WaitForFilePicker(m_process.Id(), kWindowTimeout);
}

void ConvertSession::PickFile(const std::string& path) const {
    const FilePicker picker = WaitForPicker();
    ChooseInPicker(picker, path);
    if (!HasGone(picker.window)) {
        throw std::runtime_error("the picker stays after choosing \"" + path + "\"; there is " +
                                 DescribeTopLevelWindowsOf(m_process.Id()));
    }
}

HWND ConvertSession::WaitForFontDialog() const {
    return WaitForTopLevelWindow(m_process.Id(), {"#32770", kFontCaption}, kWindowTimeout);
}

void ConvertSession::ChooseFont(int radioId) const {
    HWND dialog = WaitForFontDialog();
    HWND radio = GetDlgItem(dialog, radioId);
    ClickButton(radio);
    // Waits for the check mark before pressing OK, as otherwise the dialog could close with the
    // font that was selected before.
    if (!PollFor([&] { return CheckStateOf(radio) == BST_CHECKED; }, 5s)) {
        throw std::runtime_error("the radio button " + std::to_string(radioId) +
                                 " does not become checked");
    }
    ClickButton(GetDlgItem(dialog, IDOK));
    if (!HasGone(dialog)) {
        throw std::runtime_error("the font dialog stays after OK");
    }
}

void ConvertSession::CancelFontDialog() const {
    HWND dialog = WaitForFontDialog();
    ClickButton(GetDlgItem(dialog, IDCANCEL));
    if (!HasGone(dialog)) {
        throw std::runtime_error("the font dialog stays after Cancel");
    }
}

// Looks for a state in which the main window is the process's only top-level window and is
// enabled; a modal window disables its owner while it is open.
bool ConvertSession::IsBackAtMainWindow() const {
    const bool alone = PollFor(
        [&] {
            const auto windows = TopLevelWindowsOf(m_process.Id());
            return windows.size() == 1 && windows.front() == m_mainWindow &&
                   IsWindowEnabled(m_mainWindow);
        },
        10s);
    // The last window of a run goes before the command has finished: it still closes its files
    // after that. A message sent to the main window is answered only once the program waits in
    // the main window's own loop again, with the command behind it.
    DWORD_PTR ignored = 0;
    // The message is sent only if the first wait succeeded, and the result is zero if no answer
    // comes within 10 seconds.
    return alone && SendMessageTimeoutA(m_mainWindow, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &ignored);
}

// Only the fact that the process ended counts; its exit code is not examined.
bool ConvertSession::Exit() {
    ClickButton(GetDlgItem(m_mainWindow, IDOK));
    return m_process.WaitForExit(10s).has_value();
}

}  // namespace akkharin::wine
