/*
 * Compares a dialog with a table of expected controls, once as its template states it and once as
 * real windows. Both comparisons pair controls by position, so the table must follow the dialog's
 * order, and both share the style and text checks. They part over geometry and class names: a
 * template must match its rectangle exactly and its class in any letter case, while a window is
 * measured in pixels, converted to dialog units and allowed a small difference, with its class
 * spelt exactly.
 */
#include "template_checks.h"

#include <gtest/gtest.h>

#include "driver/controls.h"
#include "driver/gdi.h"
#include "driver/process.h"

namespace akkharin::wine {

void ExpectStyles(const char* name, LONG style, LONG exStyle, std::span<const StyleRule> rules) {
    for (const StyleRule& rule : rules) {
        // The whole masked field is compared, not single bits: a group box (type 7) also has the
        // bit of BS_DEFPUSHBUTTON (1) set, yet 7 does not equal 1.
        const DWORD actual = static_cast<DWORD>(rule.extended ? exStyle : style) & rule.mask;
        EXPECT_EQ(actual, rule.value) << name << " should have " << rule.name << " (style 0x"
                                      << std::hex << style << ", extended 0x" << exStyle << ")";
    }
}

void ExpectStylesAbsent(const char* name, LONG style, std::span<const StyleRule> rules) {
    for (const StyleRule& rule : rules) {
        // The rule's value and extended flag are not read here. A mask covering a field, such as
        // BS_TYPEMASK, requires that whole field to be zero.
        EXPECT_EQ(static_cast<DWORD>(style) & rule.mask, 0u)
            << name << " should not have " << rule.name << " (style 0x" << std::hex << style << ")";
    }
}

namespace {

void ExpectText(const std::string& text, const ExpectedControl& want) {
    if (want.text != nullptr) {
        EXPECT_EQ(text, want.text);
    }
    // A count of 0 leaves the lines unchecked, firstLine included. Empty text still splits into
    // one empty line, so it fails the check below for any positive count.
    if (want.lineCount > 0) {
        const auto lines = LinesOf(text);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(want.lineCount)) << text;
        for (const auto& line : lines) {
            EXPECT_FALSE(line.empty()) << "an empty line in: " << text;
        }
        if (want.firstLine != nullptr && !lines.empty()) {
            EXPECT_EQ(lines.front(), want.firstLine);
        }
    }
}

}  // namespace

void ExpectTemplateItemsMatch(const DialogTemplate& dialog,
                              std::span<const ExpectedControl> expected) {
    // A fatal check, because the loop indexes both lists by the same i. It ends this function
    // only; the calling test runs on.
    ASSERT_EQ(dialog.items.size(), expected.size()) << "number of controls in the template";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedControl& want = expected[i];
        const TemplateItem& got = dialog.items[i];
        SCOPED_TRACE(std::string("template item ") + std::to_string(i + 1) + ", " + want.name);
        // Class names are not case-sensitive; the resource compiler may write "BUTTON".
        EXPECT_EQ(lstrcmpiA(got.className.c_str(), want.className), 0)
            << got.className << " is not " << want.className;
        EXPECT_EQ(got.id, want.id);
        ExpectStyles(want.name, static_cast<LONG>(got.style), static_cast<LONG>(got.exStyle),
                     want.templateStyles);
        ExpectStyles(want.name, static_cast<LONG>(got.style), static_cast<LONG>(got.exStyle),
                     std::span(&kVisible, 1));
        ExpectText(got.text, want);
        EXPECT_EQ(got.rect, want.rect);
    }
}

void ExpectControlsMatch(HWND dialog, std::span<const ExpectedControl> expected, BaseUnits units) {
    const std::vector<Control> controls = ControlsOf(dialog);
    ASSERT_EQ(controls.size(), expected.size()) << "number of controls";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedControl& want = expected[i];
        const Control& got = controls[i];
        SCOPED_TRACE(std::string("control ") + std::to_string(i + 1) + ", " + want.name);
        EXPECT_EQ(got.className, want.className);
        // In the table -1 stands for a control without an id, so HasNoId decides instead of a
        // comparison of numbers.
        if (want.id == -1) {
            EXPECT_TRUE(HasNoId(got)) << "id " << got.id;
        } else {
            EXPECT_EQ(got.id, want.id);
        }
        ExpectStyles(want.name, got.style, got.exStyle, want.windowStyles);
        ExpectStyles(want.name, got.style, got.exStyle, std::span(&kVisible, 1));
        ExpectText(got.text, want);
        const DialogRect actual = ToDialogUnits(RectInClientOf(got.window, dialog), units);
        EXPECT_TRUE(NearlyEqual(actual, want.rect))
            << "at " << actual << " dialog units, expected " << want.rect;
    }
}

std::vector<std::string> LinesOf(const std::string& text) {
    // Starting with one line keeps back() valid. "a\r\rb" gives "a", "" and "b", and a closing
    // '\r' adds an empty last line.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::string ScreenshotPath(const std::string& name) {
    const WindowDC screen = BorrowDC(nullptr);
    return ToWindowsPath(AKKHARIN_SCREENSHOT_DIR) + "\\" + name + "-" +
           std::to_string(GetDeviceCaps(screen.get(), LOGPIXELSY)) + "dpi.bmp";
}

}  // namespace akkharin::wine
