/*
 * Finds a file picker among the windows of a process and works it through its name field and
 * buttons. FindFilePicker looks once, and WaitForFilePicker repeats that look until a picker turns
 * up or the time is out. The FilePicker they return holds plain window handles for the other
 * functions to act on, so it is of use only while that picker is open.
 */
#include "picker_driver.h"

#include <stdexcept>

#include "driver/input.h"
#include "driver/poll.h"
#include "driver/window_query.h"

namespace akkharin::wine {
namespace {

// The control numbers of the system's picker templates (dlgs.h).
constexpr int kNameEdit = 0x480;   // edt1
constexpr int kNameCombo = 0x47C;  // cmb13

struct NameFieldSearch {
    HWND found = nullptr;
};

// With a hook the picker's controls may sit one level down, in the child dialog of the hook.
BOOL CALLBACK FindNameField(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<NameFieldSearch*>(param);
    const int id = GetDlgCtrlID(child);
    const std::string className = ClassNameOf(child);
    // The number alone could belong to some other control, so the class must fit too.
    if ((id == kNameEdit && className == "Edit") ||
        (id == kNameCombo && (className == "ComboBox" || className == "ComboBoxEx32"))) {
        search->found = child;
        // Ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

HWND NameFieldOf(HWND window) {
    NameFieldSearch search;
    EnumChildWindows(window, &FindNameField, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

FilePicker FindFilePicker(DWORD processId) {
    for (HWND window : TopLevelWindowsOf(processId)) {
        // Message boxes have this dialog class as well; the name field is what tells a picker from
        // them.
        if (ClassNameOf(window) != "#32770") {
            continue;
        }
        if (HWND field = NameFieldOf(window)) {
            return {window, field};
        }
    }
    return {};
}

FilePicker WaitForFilePicker(DWORD processId, std::chrono::milliseconds timeout) {
    FilePicker picker;
    PollFor(
        [&] {
            // Each round overwrites picker, so after a timeout it is still empty and the check
            // below throws.
            picker = FindFilePicker(processId);
            return picker.window != nullptr;
        },
        timeout);
    if (picker.window == nullptr) {
        throw std::runtime_error("no file picker appeared within " +
                                 std::to_string(timeout.count()) + " ms; there is " +
                                 DescribeTopLevelWindowsOf(processId));
    }
    return picker;
}

std::string NameFieldText(const FilePicker& picker) {
    return TextOf(picker.nameField);
}

void ChooseInPicker(const FilePicker& picker, const std::string& path) {
    // Reading the field back catches a text that was altered or cut on the way in, before OK is
    // pressed on a wrong name.
    if (!SetText(picker.nameField, path) || NameFieldText(picker) != path) {
        throw std::runtime_error("the picker's name field does not take \"" + path + "\"");
    }
    ClickButton(GetDlgItem(picker.window, IDOK));
}

void CancelPicker(const FilePicker& picker) {
    ClickButton(GetDlgItem(picker.window, IDCANCEL));
}

}  // namespace akkharin::wine
