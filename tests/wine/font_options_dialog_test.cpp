// The font options dialog of the program, run in this process exactly as the conversion command
// runs it, while a second thread works it as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "driven_dialog.h"
#include "driver/controls.h"
#include "driver/dialog_template.h"
#include "driver/dialog_units.h"
#include "driver/input.h"
#include "driver/poll.h"
#include "driver/screenshot.h"
#include "driver/window_query.h"
#include "font_options_dlg.h"
#include "schemes/scheme_registry.h"
#include "template_checks.h"
#include "unique_resource.h"

namespace akkharin::wine {
namespace {

constexpr char kCaption[] = "Font Options";

// One table drives several tests: name is the button's label and what CheckedRadioButtons reports,
// id finds its window, and code is what m_nFont must hold after OK.
struct RadioButton {
    const char* name;
    int id;
    int code;  // the font code a click on it gives
};

// From top to bottom, as the user sees them.
const RadioButton kRadioButtons[] = {
    {"LeedsBit PaliTranslit", 1012, 2}, {"Times_Norman", 1013, 3}, {"CSX", 1014, 1},
    {"VriRomanPali CN", 1015, 4},       {"Skt Times", 1017, 5},
};

// A radio button keeps WS_TABSTOP only while it is checked, so the windows' styles say nothing of
// the template's tab stops; Tab is tried instead.
const ExpectedControl kControls[] = {
    {"group box",
     "Button",
     1016,
     {33, 13, 139, 136},
     {kGroupBox},
     {kGroupBox},
     "Please Select the Font you wish to use"},
    {"LeedsBit PaliTranslit",
     "Button",
     1012,
     {66, 37, 79, 10},
     {kAutoRadioButton, kTabStop},
     {kAutoRadioButton},
     "LeedsBit PaliTranslit"},
    {"Times_Norman",
     "Button",
     1013,
     {66, 59, 63, 10},
     {kAutoRadioButton, kTabStop},
     {kAutoRadioButton},
     "Times_Norman"},
    {"CSX",
     "Button",
     1014,
     {66, 83, 30, 10},
     {kAutoRadioButton, kTabStop},
     {kAutoRadioButton},
     "CSX"},
    {"VriRomanPali CN",
     "Button",
     1015,
     {66, 107, 70, 10},
     {kAutoRadioButton, kTabStop},
     {kAutoRadioButton},
     "VriRomanPali CN"},
    {"Skt Times",
     "Button",
     1017,
     {66, 132, 47, 10},
     {kAutoRadioButton, kTabStop},
     {kAutoRadioButton},
     "Skt Times"},
    {"Cancel",
     "Button",
     IDCANCEL,
     {38, 160, 50, 14},
     {kPushButton, kTabStop},
     {kPushButton, kTabStop},
     "Cancel"},
    {"OK",
     "Button",
     IDOK,
     {123, 160, 50, 14},
     {kDefaultButton, kTabStop},
     {kDefaultButton, kTabStop},
     "OK"},
};

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a window with one of the two has only half
// of it; each rule therefore gives a mask and the value expected under it.
const StyleRule kWindowStyles[] = {
    {WS_POPUP, WS_POPUP, "WS_POPUP"},
    {WS_CAPTION, WS_CAPTION, "WS_CAPTION"},
    {WS_SYSMENU, WS_SYSMENU, "WS_SYSMENU"},
    {DS_MODALFRAME, DS_MODALFRAME, "DS_MODALFRAME"},
};
// The value under each mask is 0. WS_MINIMIZEBOX and WS_MAXIMIZEBOX share their bits with WS_GROUP
// and WS_TABSTOP, and mean boxes here because this is a top-level window. Without DS_CENTER the
// dialog manager does not centre the dialog; the placement test below checks where it stands.
const StyleRule kAbsentWindowStyles[] = {
    {WS_MINIMIZEBOX, 0, "WS_MINIMIZEBOX"},
    {WS_MAXIMIZEBOX, 0, "WS_MAXIMIZEBOX"},
    {WS_THICKFRAME, 0, "WS_THICKFRAME"},
    {DS_CENTER, 0, "DS_CENTER"},
};

// The radio buttons that show a check mark, by name.
std::vector<std::string> CheckedRadioButtons(HWND dialog) {
    std::vector<std::string> checked;
    for (const RadioButton& radio : kRadioButtons) {
        if (CheckStateOf(GetDlgItem(dialog, radio.id)) == BST_CHECKED) {
            checked.push_back(radio.name);
        }
    }
    return checked;
}

// The dialog runs on another thread than the caller, so a focus change can come a moment after the
// key or click that caused it; hence up to two seconds of polling instead of one look.
bool FocusIsOn(HWND dialog, int id) {
    return PollFor([&] { return FocusInThreadOf(dialog) == GetDlgItem(dialog, id); }, 2s);
}

TEST(FontOptionsTemplate, IsTemplate129AsWritten) {
    const DialogTemplate dialog = LoadDialogTemplate(GetModuleHandleA(nullptr), 129);
    EXPECT_FALSE(dialog.extended);
    EXPECT_EQ(dialog.caption, kCaption);
    EXPECT_EQ(dialog.rect, (DialogRect{0, 0, 212, 181}));
    EXPECT_EQ(dialog.typeface, "MS Sans Serif");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_FALSE(dialog.hasMenu);
    ExpectStyles("font dialog template", static_cast<LONG>(dialog.style), 0, kWindowStyles);
    // A modal dialog is shown even if its template lacks WS_VISIBLE, so this rule is for the
    // template alone and is not applied to the live window.
    const StyleRule hidden[] = {{WS_VISIBLE, 0, "WS_VISIBLE"}};
    ExpectStylesAbsent("font dialog template", static_cast<LONG>(dialog.style), hidden);
    ExpectStylesAbsent("font dialog template", static_cast<LONG>(dialog.style),
                       kAbsentWindowStyles);
    ExpectTemplateItemsMatch(dialog, kControls);
}

TEST(FontOptionsDialog, ShowsItsTemplate) {
    CFontOptionsDlg dialog;
    RunDriven(dialog, kCaption, [](HWND window) {
        EXPECT_EQ(TextOf(window), kCaption);
        ExpectStyles("font dialog", StyleOf(window), ExStyleOf(window), kWindowStyles);
        ExpectStylesAbsent("font dialog", StyleOf(window), kAbsentWindowStyles);
        EXPECT_EQ(GetMenu(window), nullptr);

        // In our own process the dialog manager can tell its base units; they must agree with
        // the ones the driver works out for windows of the real program.
        const BaseUnits units = BaseUnitsOfFont("MS Sans Serif", 8);
        // MapDialogRect turns x into x * base / 4 and y into y * base / 8, so a rectangle of 4 by
        // 8 comes out as the base units themselves, for example 6 and 13.
        RECT unit{0, 0, 4, 8};
        ASSERT_TRUE(MapDialogRect(window, &unit));
        EXPECT_EQ(unit.right, units.x);
        EXPECT_EQ(unit.bottom, units.y);

        // Exact equality could fail on rounding: with base units of 6 by 13, a height of 181
        // becomes 181 * 13 / 8 = 294 whole pixels, which is 180.9 units on the way back.
        EXPECT_TRUE(NearlyEqual(ToDialogUnits(ClientRectOf(window), units), {0, 0, 212, 181}))
            << "client area " << ToDialogUnits(ClientRectOf(window), units);
        ExpectControlsMatch(window, kControls, units);
        EXPECT_TRUE(SaveScreenshot(window, ScreenshotPath("font-options")));
        // The dialog is modal and RunDriven gives its result, so the driving lambda has to finish
        // by closing it.
        ClickButton(GetDlgItem(window, IDCANCEL));
    });
}

TEST(FontOptionsDialog, OpensWithLeedsBitCheckedAndFocusedAndOkGivesCode2) {
    CFontOptionsDlg dialog;
    const INT_PTR result = RunDriven(dialog, kCaption, [](HWND window) {
        EXPECT_EQ(CheckedRadioButtons(window), std::vector<std::string>{"LeedsBit PaliTranslit"});
        EXPECT_TRUE(FocusIsOn(window, 1012)) << "focus is on " << Describe(FocusInThreadOf(window));
        ClickButton(GetDlgItem(window, IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nFont, 2);
}

// What the user does before pressing OK, and the code the dialog then gives.
struct ChoiceCase {
    const char* name;
    std::function<void(HWND window)> choose;
    const char* checked;  // the one radio button checked afterwards
    int code;
};

// Waits until the button shows its mark, so that in a sequence of clicks the next one starts from
// a settled dialog. For a button that is already checked the wait is over at once.
void Click(HWND window, int id) {
    ClickButton(GetDlgItem(window, id));
    EXPECT_TRUE(PollFor([&] { return CheckStateOf(GetDlgItem(window, id)) == BST_CHECKED; }, 2s))
        << "control " << id << " did not become checked";
}

TEST(FontOptionsDialog, GivesTheCodeOfTheLastChoiceWithOnlyThatOneChecked) {
    // Eleven cases: one click on each of the five buttons, then six that try sequences, the mouse
    // and the arrow keys. Each runs in a new dialog, so each starts with LeedsBit checked.
    std::vector<ChoiceCase> cases;
    for (const RadioButton& radio : kRadioButtons) {
        cases.push_back(
            {radio.name, [id = radio.id](HWND w) { Click(w, id); }, radio.name, radio.code});
    }
    cases.push_back({"Skt Times, then CSX",
                     [](HWND w) {
                         Click(w, 1017);
                         Click(w, 1014);
                     },
                     "CSX", 1});
    cases.push_back({"CSX twice",
                     [](HWND w) {
                         Click(w, 1014);
                         Click(w, 1014);
                     },
                     "CSX", 1});
    // LeedsBit starts out checked, so this shows that its code 2 also comes back after another
    // choice would have given 3.
    cases.push_back({"Times_Norman, then back to LeedsBit",
                     [](HWND w) {
                         Click(w, 1013);
                         Click(w, 1012);
                     },
                     "LeedsBit PaliTranslit", 2});
    cases.push_back({"VriRomanPali CN with the mouse",
                     [](HWND w) { ASSERT_TRUE(ClickWithMouse(GetDlgItem(w, 1015))); },
                     "VriRomanPali CN", 4});
    cases.push_back(
        {"Down arrow from LeedsBit", [](HWND w) { PressKey(w, VK_DOWN); }, "Times_Norman", 3});
    // An arrow key moves both the focus and the mark within the group. The wrap from 1012 to 1017
    // depends on where that group ends in the template; if the push buttons belonged to it, the
    // key would leave the radio buttons.
    cases.push_back({"Up arrow from LeedsBit wraps to the last of the group",
                     [](HWND w) { PressKey(w, VK_UP); }, "Skt Times", 5});

    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFontOptionsDlg dialog;
        const INT_PTR result = RunDriven(dialog, kCaption, [&](HWND window) {
            // Arrow keys start from the focused control, so the focus must have settled before
            // choose runs.
            ASSERT_TRUE(FocusIsOn(window, 1012));
            c.choose(window);
            EXPECT_TRUE(PollFor(
                [&] { return CheckedRadioButtons(window) == std::vector<std::string>{c.checked}; },
                2s))
                << "checked: " << ::testing::PrintToString(CheckedRadioButtons(window));
            ClickButton(GetDlgItem(window, IDOK));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_nFont, c.code);
    }
}

// The radio buttons of the dialog, whatever their ids.
std::vector<Control> RadioButtonsOf(HWND dialog) {
    std::vector<Control> radios;
    for (const Control& control : ControlsOf(dialog)) {
        // The button type is a number in the low bits and not a set of flags: 9, an automatic
        // radio button, shares a bit with 1, a default push button, so the whole type is compared.
        if ((control.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            radios.push_back(control);
        }
    }
    return radios;
}

// The fonts come from the one registry of schemes: each has one button, labelled with the font's
// own name, and a click on it gives the font's code.
TEST(FontOptionsDialog, OffersEveryFontOfTheRegistryUnderItsOwnName) {
    std::vector<const Scheme*> fonts;
    for (const Scheme& scheme : Schemes()) {
        if (scheme.IsFont()) {
            fonts.push_back(&scheme);
        }
    }
    for (const Scheme* font : fonts) {
        SCOPED_TRACE(std::string(font->displayName));
        CFontOptionsDlg dialog;
        const INT_PTR result = RunDriven(dialog, kCaption, [&](HWND window) {
            const std::vector<Control> radios = RadioButtonsOf(window);
            EXPECT_EQ(radios.size(), fonts.size()) << "one radio button per font";
            const auto labelled = std::ranges::find(radios, font->displayName, &Control::text);
            // Fatal, because the end iterator may not be dereferenced for the id below. It leaves
            // just this lambda, not the test.
            ASSERT_NE(labelled, radios.end()) << "no radio button is labelled with the font's name";
            // The id comes from the label that was found, so the check of m_nFont ties the label
            // to the code without the table above.
            Click(window, labelled->id);
            ClickButton(GetDlgItem(window, IDOK));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.m_nFont, font->font);
    }
}

struct CancelCase {
    const char* name;
    std::function<void(HWND window)> cancel;
};

TEST(FontOptionsDialog, CancelEscapeAndCloseEndWithIdCancel) {
    const CancelCase cases[] = {
        {"Cancel button", [](HWND w) { ClickButton(GetDlgItem(w, IDCANCEL)); }},
        {"Escape key", [](HWND w) { PressKey(w, VK_ESCAPE); }},
        {"close control", [](HWND w) { PostSysCommand(w, SC_CLOSE); }},
        {"WM_CLOSE", [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); }},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFontOptionsDlg dialog;
        const INT_PTR result = RunDriven(dialog, kCaption, [&](HWND window) {
            Click(window, 1017);
            c.cancel(window);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

// The radio buttons count as one tab stop. From 1015 the keys lead to Cancel, to OK, round to 1015
// and on to Cancel; landing on 1012 would mean that Tab goes to the first button of the group
// instead of the checked one.
TEST(FontOptionsDialog, TabVisitsTheCheckedRadioButtonThenCancelThenOk) {
    CFontOptionsDlg dialog;
    RunDriven(dialog, kCaption, [](HWND window) {
        ASSERT_TRUE(FocusIsOn(window, 1012));
        Click(window, 1015);
        for (int id : {IDCANCEL, IDOK, 1015, IDCANCEL}) {
            PressKey(window, VK_TAB);
            EXPECT_TRUE(FocusIsOn(window, id)) << "expected control " << id << ", focus is on "
                                               << Describe(FocusInThreadOf(window));
        }
        ClickButton(GetDlgItem(window, IDCANCEL));
    });
}

// DestroyWindow works only on the thread that created the window, so an OwnerWindow must be made
// and released on the test's thread, not inside a driving lambda.
struct DestroyOwnWindow {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using OwnerWindow = UniqueResource<HWND, DestroyOwnWindow>;

// A plain top-level window of our own, standing in for the main window that owns the dialog.
OwnerWindow MakeOwnerWindow(const RECT& rect) {
    return OwnerWindow(CreateWindowExA(0, "Static", "Owner", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                       rect.left, rect.top, rect.right - rect.left,
                                       rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr));
}

// Where the dialog should stand: centred over its owner, then moved into the work area.
LONG PlacedWithin(LONG ownerStart, LONG ownerSize, LONG size, LONG workStart, LONG workEnd) {
    // For a dialog 330 wide and a work area from 0 to 1024: an owner at 200, 600 wide, gives 200 +
    // 135 = 335; one at 924, 400 wide, gives 959, which is pulled back to 1024 - 330 = 694; one at
    // -300, 400 wide, gives -265, which becomes 0.
    LONG start = ownerStart + (ownerSize - size) / 2;
    if (start + size > workEnd) {
        start = workEnd - size;
    }
    // The near edge is applied last, so a dialog larger than the work area keeps its top left
    // corner, with the caption, in view.
    return start < workStart ? workStart : start;
}

struct PlacementCase {
    const char* name;
    RECT owner;  // relative to the work area's top left corner; negative: off to the left or top
    // When set, owner counts from the bottom right corner instead: in a work area ending at 1024
    // by 768, {-100, -80, 300, 220} becomes {924, 688, 1324, 988}.
    bool fromBottomRight;
};

TEST(FontOptionsDialog, StandsCentredOverItsOwnerWithinTheWorkArea) {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const PlacementCase cases[] = {
        {"owner in the middle", {200, 150, 800, 550}, false},
        {"owner off the top left corner", {-300, -200, 100, 100}, false},
        {"owner off the bottom right corner", {-100, -80, 300, 220}, true},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG dx = c.fromBottomRight ? work.right : work.left;
        const LONG dy = c.fromBottomRight ? work.bottom : work.top;
        const RECT ownerRect{c.owner.left + dx, c.owner.top + dy, c.owner.right + dx,
                             c.owner.bottom + dy};
        // Declared before the dialog that refers to it, so it is destroyed after it.
        const OwnerWindow owner = MakeOwnerWindow(ownerRect);
        ASSERT_NE(owner.get(), nullptr);
        CFontOptionsDlg dialog(owner.get());
        RunDriven(dialog, kCaption, [&](HWND window) {
            EXPECT_EQ(GetWindow(window, GW_OWNER), owner.get());
            EXPECT_FALSE(IsWindowEnabled(owner.get())) << "the owner takes no input meanwhile";
            RECT placed{};
            GetWindowRect(window, &placed);
            const LONG width = placed.right - placed.left;
            const LONG height = placed.bottom - placed.top;
            // Halving an odd difference drops half a pixel, so (400 - 331) / 2 gives 34; one pixel
            // of tolerance allows for rounding the other way.
            EXPECT_NEAR(placed.left,
                        PlacedWithin(ownerRect.left, ownerRect.right - ownerRect.left, width,
                                     work.left, work.right),
                        1);
            EXPECT_NEAR(placed.top,
                        PlacedWithin(ownerRect.top, ownerRect.bottom - ownerRect.top, height,
                                     work.top, work.bottom),
                        1);
            ClickButton(GetDlgItem(window, IDOK));
        });
        EXPECT_TRUE(IsWindowEnabled(owner.get())) << "the owner is enabled again";
    }
}

}  // namespace
}  // namespace akkharin::wine
