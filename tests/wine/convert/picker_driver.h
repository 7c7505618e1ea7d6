#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace akkharin::wine {

// A file picker of another program, found by its file name field: an edit box (edt1) in the
// older look, a combo box with an edit box in it (cmb13) in the Explorer look.
struct FilePicker {
    HWND window = nullptr;
    HWND nameField = nullptr;
};

// The picker of the process now on the screen, if there is one.
FilePicker FindFilePicker(DWORD processId);
// Waits for a picker of the process; throws std::runtime_error, naming the windows there instead,
// if none appears in time.
FilePicker WaitForFilePicker(DWORD processId, std::chrono::milliseconds timeout);

// What the name field shows.
std::string NameFieldText(const FilePicker& picker);
// Puts path in the name field and presses OK, as a user who types the name would. Throws
// std::runtime_error if the field does not take the text.
void ChooseInPicker(const FilePicker& picker, const std::string& path);
// Presses Cancel.
void CancelPicker(const FilePicker& picker);

}  // namespace akkharin::wine
