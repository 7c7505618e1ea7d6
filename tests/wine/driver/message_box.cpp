/*
 * Recognises message boxes of another process by their controls and reads what they show.
 * IsMessageBox is the gate: FindMessageBox applies it once to the windows present, while
 * WaitForMessageBox repeats it until a box appears or time runs out. Both then hand the window to
 * ReadMessageBox, which sorts the children into text, icon and buttons. The kind of icon is judged
 * from screen pixels, so the icon must be painted and uncovered at that moment.
 */
#include "message_box.h"

#include <stdexcept>

#include "poll.h"
#include "screenshot.h"
#include "window_query.h"

namespace akkharin::wine {
namespace {

// Windows numbers the message text 0xFFFF and the icon 20; Wine numbers the icon 0x440.
constexpr int kTextId = 0xFFFF;
constexpr int kWindowsIconId = 20;
constexpr int kWineIconId = 0x440;

// The id alone could belong to another control, so class and static type must agree as well.
bool IsIconControl(HWND control) {
    const int id = GetDlgCtrlID(control);
    return (id == kWindowsIconId || id == kWineIconId) && ClassNameOf(control) == "Static" &&
           (StyleOf(control) & SS_TYPEMASK) == SS_ICON;
}

// The mask lets the id match whether it is reported as 0xFFFF or sign-extended as -1.
bool IsTextControl(HWND control) {
    return (GetDlgCtrlID(control) & 0xFFFF) == kTextId && ClassNameOf(control) == "Static" &&
           (StyleOf(control) & SS_TYPEMASK) != SS_ICON;
}

// The handle is only tested for zero, to tell an empty icon control from a filled one; the kind
// comes from counting coloured pixels. A hidden control, or one that does not answer within five
// seconds, counts as no icon.
MessageBoxIcon IconShownBy(HWND iconControl) {
    DWORD_PTR icon = 0;
    if (!IsWindowVisible(iconControl) ||
        !SendMessageTimeoutA(iconControl, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 5000, &icon) ||
        icon == 0) {
        return MessageBoxIcon::none;
    }
    const Image picture = CaptureWindow(iconControl);
    int yellow = 0, red = 0, blue = 0;
    // The three colour ranges do not overlap, so a pixel is counted at most once; white, grey and
    // black fall through uncounted.
    for (std::size_t at = 0; at + 2 < picture.rgb.size(); at += 3) {
        const int r = picture.rgb[at], g = picture.rgb[at + 1], b = picture.rgb[at + 2];
        if (r > 180 && g > 150 && b < 100) {
            ++yellow;
        } else if (r > 150 && g < 90 && b < 90) {
            ++red;
        } else if (b > 150 && r < 120) {
            ++blue;
        }
    }
    // A colour must cover more than a tenth of the picture: for 32 by 32 pixels the limit is 1024
    // / 10 = 102, so 103 are needed. An empty picture has limit 0 and counts of 0, and ends as
    // unknown.
    const int enough = static_cast<int>(picture.rgb.size() / 3 / 10);
    if (yellow > enough && yellow > red) {
        return MessageBoxIcon::exclamation;
    }
    if (red > enough) {
        return MessageBoxIcon::stop;
    }
    if (blue > enough) {
        return MessageBoxIcon::informationOrQuestion;
    }
    return MessageBoxIcon::unknown;
}

}  // namespace

const char* NameOf(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::none:
            return "no icon";
        case MessageBoxIcon::exclamation:
            return "exclamation";
        case MessageBoxIcon::stop:
            return "stop";
        case MessageBoxIcon::informationOrQuestion:
            return "information or question";
        case MessageBoxIcon::unknown:
            break;
    }
    return "an icon of unknown colours";
}

// The icon control has to exist but need not be visible, so a box with a hidden one still
// qualifies and is read as having no icon.
bool IsMessageBox(HWND window) {
    if (ClassNameOf(window) != "#32770") {
        return false;
    }
    bool hasText = false, hasIcon = false;
    for (HWND child : ChildrenOf(window)) {
        hasText = hasText || IsTextControl(child);
        hasIcon = hasIcon || IsIconControl(child);
    }
    return hasText && hasIcon;
}

// Does not check that window is a message box; whatever is not found keeps its default value.
MessageBoxInfo ReadMessageBox(HWND window) {
    MessageBoxInfo info;
    info.window = window;
    info.caption = TextOf(window);
    for (HWND child : ChildrenOf(window)) {
        if (IsTextControl(child)) {
            info.text = TextOf(child);
        } else if (IsIconControl(child)) {
            info.icon = IconShownBy(child);
        } else if (ClassNameOf(child) == "Button" && IsWindowVisible(child)) {
            info.buttons.push_back(TextOf(child));
        }
    }
    return info;
}

std::optional<MessageBoxInfo> FindMessageBox(DWORD processId) {
    for (HWND window : TopLevelWindowsOf(processId)) {
        if (IsMessageBox(window)) {
            return ReadMessageBox(window);
        }
    }
    return std::nullopt;
}

MessageBoxInfo WaitForMessageBox(DWORD processId, std::chrono::milliseconds timeout) {
    HWND found = PollFor(
        [&]() -> HWND {
            // Returns the handle instead of the contents, because PollFor needs an answer that
            // tests false while there is no box, and reading must wait for the painting.
            for (HWND window : TopLevelWindowsOf(processId)) {
                if (IsMessageBox(window)) {
                    return window;
                }
            }
            return nullptr;
        },
        timeout);
    if (found == nullptr) {
        throw std::runtime_error("no message box appeared within " +
                                 std::to_string(timeout.count()) + " ms; there is " +
                                 DescribeTopLevelWindowsOf(processId));
    }
    // The box may still be painting its icon when it first shows.
    Sleep(200);
    return ReadMessageBox(found);
}

}  // namespace akkharin::wine
