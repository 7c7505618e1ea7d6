#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace akkharin::wine {

// The icon a message box shows, told apart by its colours, since the icon's handle belongs to
// the other process: the exclamation mark is yellow, the stop sign red, information and question
// blue.
enum class MessageBoxIcon { none, exclamation, stop, informationOrQuestion, unknown };

const char* NameOf(MessageBoxIcon icon);

// A message box as the user sees it.
struct MessageBoxInfo {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;  // texts in the box's order, e.g. {"OK"}
    MessageBoxIcon icon = MessageBoxIcon::none;
};

// True if window looks like a message box: a dialog with the message box's text and icon controls.
bool IsMessageBox(HWND window);
// Reads what a message box shows.
MessageBoxInfo ReadMessageBox(HWND window);

// The first message box of the process now on the screen, if any.
std::optional<MessageBoxInfo> FindMessageBox(DWORD processId);
// Waits for a message box of the process; throws std::runtime_error, naming the windows there
// instead, if none appears in time.
MessageBoxInfo WaitForMessageBox(DWORD processId, std::chrono::milliseconds timeout);

}  // namespace akkharin::wine
