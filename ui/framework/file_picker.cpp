#include "framework/file_picker.h"

#include <windows.h>
// commdlg.h needs windows.h first.
#include <commdlg.h>

#include "framework/centre_window.h"
#include "framework/filter_text.h"
#include "framework/win_app.h"

namespace akkharin {

namespace {

using PickerFunction = BOOL(WINAPI*)(LPOPENFILENAMEA);

// The hook is there only to centre the picker. With the Explorer look the hook sees a child
// dialog inside the picker, so the picker itself is the child's parent; its layout is final once
// it reports CDN_INITDONE.
UINT_PTR CALLBACK CentreOverMainWindow(HWND child, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        CentreWindowOver(GetParent(child), MainWindow());
    }
    return 0;
}

std::optional<std::string> RunPicker(PickerFunction picker, const std::string& filter) {
    const std::string filters = PickerFilterFromBars(filter);
    char path[MAX_PATH] = "*.txt";

    OPENFILENAMEA settings{};
    settings.lStructSize = sizeof settings;
    settings.hwndOwner = MainWindow();
    settings.lpstrFilter = filters.c_str();
    settings.lpstrFile = path;
    settings.nMaxFile = MAX_PATH;
    settings.lpstrDefExt = "txt";
    settings.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    settings.lpfnHook = &CentreOverMainWindow;

    if (!picker(&settings)) {
        return std::nullopt;
    }
    return std::string(path);
}

}  // namespace

std::optional<std::string> PickFileToOpen(const std::string& filter) {
    return RunPicker(&GetOpenFileNameA, filter);
}

std::optional<std::string> PickFileToSave(const std::string& filter) {
    return RunPicker(&GetSaveFileNameA, filter);
}

}  // namespace akkharin
