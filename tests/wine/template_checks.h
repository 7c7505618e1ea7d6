#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "driver/dialog_template.h"
#include "driver/dialog_units.h"

namespace akkharin::wine {

// One style bit or field a control or window must show: (style & mask) == value.
struct StyleRule {
    DWORD mask;
    DWORD value;
    const char* name;
    bool extended = false;  // tested against the extended style
};

inline constexpr StyleRule kDefaultButton{BS_TYPEMASK, BS_DEFPUSHBUTTON, "BS_DEFPUSHBUTTON"};
inline constexpr StyleRule kPushButton{BS_TYPEMASK, BS_PUSHBUTTON, "BS_PUSHBUTTON"};
inline constexpr StyleRule kAutoRadioButton{BS_TYPEMASK, BS_AUTORADIOBUTTON, "BS_AUTORADIOBUTTON"};
inline constexpr StyleRule kGroupBox{BS_TYPEMASK, BS_GROUPBOX, "BS_GROUPBOX"};
inline constexpr StyleRule kTabStop{WS_TABSTOP, WS_TABSTOP, "WS_TABSTOP"};
inline constexpr StyleRule kCentred{SS_TYPEMASK, SS_CENTER, "SS_CENTER"};
inline constexpr StyleRule kLeftAligned{SS_TYPEMASK, SS_LEFT, "SS_LEFT"};
inline constexpr StyleRule kBorder{WS_BORDER, WS_BORDER, "WS_BORDER"};
inline constexpr StyleRule kStaticEdge{WS_EX_STATICEDGE, WS_EX_STATICEDGE, "WS_EX_STATICEDGE",
                                       true};
inline constexpr StyleRule kClientEdge{WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE, "WS_EX_CLIENTEDGE",
                                       true};
inline constexpr StyleRule kVisible{WS_VISIBLE, WS_VISIBLE, "WS_VISIBLE"};

// A control as its dialog template states it. The dialog manager changes some styles when it
// makes the window (a thin border becomes WS_EX_CLIENTEDGE, only the last default button keeps
// its style), so the template and the window each have rules of their own. A text whose wording
// is free is given by its first line (or nothing) and its number of lines.
struct ExpectedControl {
    const char* name;
    const char* className;
    int id;  // -1: the template gives it none
    DialogRect rect;
    std::vector<StyleRule> templateStyles;
    std::vector<StyleRule> windowStyles;
    const char* text = nullptr;
    const char* firstLine = nullptr;
    int lineCount = 0;
};

// Compares the template's controls, in order, with the expected ones: class, id, styles, text,
// position and size, all exactly.
void ExpectTemplateItemsMatch(const DialogTemplate& dialog,
                              std::span<const ExpectedControl> expected);
// Compares the dialog's controls, in order, with the expected ones: class, id, window styles,
// text, and position and size in dialog units to within one unit.
void ExpectControlsMatch(HWND dialog, std::span<const ExpectedControl> expected, BaseUnits units);
// Compares the style and extended style of a window with rules, naming the window in failures.
void ExpectStyles(const char* name, LONG style, LONG exStyle, std::span<const StyleRule> rules);
// The style rules that must not hold: none of the bits of each mask may be set.
void ExpectStylesAbsent(const char* name, LONG style, std::span<const StyleRule> rules);

// Splits a static text at its line breaks, one carriage return each.
std::vector<std::string> LinesOf(const std::string& text);

// Where the screenshot called name goes, as a Windows path: a bitmap in the screenshot folder whose
// file name gives the display's DPI ("main-window-96dpi.bmp").
std::string ScreenshotPath(const std::string& name);

}  // namespace akkharin::wine
