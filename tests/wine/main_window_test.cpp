// Starts the real program and looks at its main window as a user would, then ends it in each of
// the ways a user can.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "driver/controls.h"
#include "driver/dialog_template.h"
#include "driver/dialog_units.h"
#include "driver/input.h"
#include "driver/message_box.h"
#include "driver/poll.h"
#include "driver/process.h"
#include "driver/screenshot.h"
#include "driver/window_query.h"
#include "template_checks.h"
#include "unique_resource.h"

namespace akkharin::wine {
namespace {

constexpr char kCaption[] =
    "Akkharin 2.0 > What can I do today to help create and maintain world peace?";
constexpr int kExitId = 1;
constexpr int kConvertId = 1000;

// The six static controls share the id -1, so an id cannot tell them apart. Both buttons are
// default buttons in the template, but the second list of styles, for the running window, names
// only their tab stop, because the dialog manager moves the default style to the button that has
// the focus.
const ExpectedControl kControls[] = {
    {"exit button",
     "Button",
     kExitId,
     {127, 189, 86, 14},
     {kDefaultButton, kTabStop},
     {kTabStop},
     "Done - Exit Program"},
    {"introduction",
     "Static",
     -1,
     {7, 7, 318, 20},
     {kCentred},
     {kCentred},
     "Akkharin takes a Pali text file (.txt) using the tranliteration style below and converts "
     "it into a new text file.\r"
     "This new file can be opened with a word processor and used with the Pali fonts:"},
    {"input scheme",
     "Static",
     -1,
     {71, 95, 198, 33},
     {kCentred, kBorder},
     {kCentred, kClientEdge, kStaticEdge},
     "long a= aa  long i= ii  long u= uu\r"
     "cerebral t= .t cerebral n= .n cerebral d= .d  and .l\r"
     "palatal n= ~n  gutteral n= \"n   restrained m= \"m or .m"},
    {"convert button",
     "Button",
     kConvertId,
     {115, 71, 111, 14},
     {kDefaultButton, kTabStop},
     {kTabStop},
     "Convert a File"},
    {"version and licence notice",
     "Static",
     -1,
     {7, 139, 327, 28},
     {kCentred},
     {kCentred},
     nullptr,
     nullptr,
     3},
    {"usage hint",
     "Static",
     -1,
     {7, 44, 327, 21},
     {kLeftAligned},
     {kLeftAligned},
     "After you open the new file with your word processor, \"Select All\" the text, then select "
     "the font you wish to have the text displayed with. You can get the free fonts at my web "
     "Pali page (above)."},
    {"list of fonts",
     "Static",
     -1,
     {7, 28, 327, 13},
     {kCentred},
     {kCentred},
     "'Times_Norman',    'LeedsBit PaliTranslit',    'CSX',   'VriRomanPali CN'   or  'Skt "
     "Times'"},
    {"donation note",
     "Static",
     -1,
     {7, 168, 327, 17},
     {kCentred},
     {kCentred},
     nullptr,
     "If you find this software useful, a donation to your favorite monastery or nunnery might "
     "be a nice idea.",
     2},
};

// The last entry needs its extra flag: WS_EX_APPWINDOW is the same number as WS_THICKFRAME, and
// only the word it is looked up in, the extended style, tells them apart. WS_THICKFRAME itself
// must be absent from the ordinary style.
const StyleRule kWindowStyles[] = {
    {WS_POPUP, WS_POPUP, "WS_POPUP"},
    {WS_CAPTION, WS_CAPTION, "WS_CAPTION"},
    {WS_SYSMENU, WS_SYSMENU, "WS_SYSMENU"},
    {DS_MODALFRAME, DS_MODALFRAME, "DS_MODALFRAME"},
    {WS_VISIBLE, WS_VISIBLE, "WS_VISIBLE"},
    {WS_EX_APPWINDOW, WS_EX_APPWINDOW, "WS_EX_APPWINDOW", true},
};
const StyleRule kAbsentWindowStyles[] = {
    {WS_MINIMIZEBOX, 0, "WS_MINIMIZEBOX"}, {WS_MAXIMIZEBOX, 0, "WS_MAXIMIZEBOX"},
    {WS_THICKFRAME, 0, "WS_THICKFRAME"},   {WS_CHILD, 0, "WS_CHILD"},
    {DS_CENTER, 0, "DS_CENTER"},
};

TEST(MainWindowTemplate, IsTemplate102OfTheProgramAsWritten) {
    // Takes the template from the executable's resources, so the program is not started. Weight,
    // italic and character set are fields that only an extended template has.
    const DialogTemplate dialog = LoadDialogTemplate(ToWindowsPath(AKKHARIN_EXE), 102);
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.caption, kCaption);
    EXPECT_EQ(dialog.rect, (DialogRect{0, 0, 341, 210}));
    EXPECT_EQ(dialog.typeface, "MS Sans Serif");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.weight, 0);
    EXPECT_FALSE(dialog.italic);
    EXPECT_EQ(dialog.charset, DEFAULT_CHARSET);
    EXPECT_FALSE(dialog.hasMenu);
    EXPECT_EQ(dialog.className, "");
    ExpectStyles("main window template", static_cast<LONG>(dialog.style),
                 static_cast<LONG>(dialog.exStyle), kWindowStyles);
    ExpectStylesAbsent("main window template", static_cast<LONG>(dialog.style),
                       kAbsentWindowStyles);
    ExpectTemplateItemsMatch(dialog, kControls);
}

// CreateActCtx answers a failure with INVALID_HANDLE_VALUE, not null, so -1 is the value that
// holds nothing and must not be released.
struct ReleaseContext {
    void operator()(HANDLE context) const { ReleaseActCtx(context); }
};
using ActivationContext = UniqueResource<HANDLE, ReleaseContext, -1>;

// A setting of the program's manifest as the system's loader reads it: through an activation
// context made from the executable's manifest resource.
std::wstring ManifestSetting(const wchar_t* settingsNamespace, const wchar_t* name) {
    // lpSource points into this string, so it has to stay alive until CreateActCtxA has returned.
    const std::string exe = ToWindowsPath(AKKHARIN_EXE);
    ACTCTXA description{};
    description.cbSize = sizeof description;
    description.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    description.lpSource = exe.c_str();
    description.lpResourceName =  // CREATEPROCESS_MANIFEST_RESOURCE_ID
        reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(1));
    const ActivationContext context(CreateActCtxA(&description));
    // Both failures come back as text in parentheses, which differs from the expected values, so
    // the comparison in the test fails and prints the reason.
    if (!context) {
        return L"(no manifest: error " + std::to_wstring(GetLastError()) + L")";
    }
    wchar_t value[64] = L"";
    SIZE_T length = 0;
    if (!QueryActCtxSettingsW(0, context.get(), settingsNamespace, name, value, std::size(value),
                              &length)) {
        return L"(not set)";
    }
    return value;
}

// Told nothing, the system lays the windows out at 96 DPI and stretches the picture, blurred, on
// a display scaled beyond that. Wine scales nobody, so the declaration is all there is to see.
TEST(MainWindowManifest, DeclaresTheProgramAwareOfTheSystemDpi) {
    // Systems that know dpiAwareness take it in preference to dpiAware, and older ones read
    // dpiAware alone, so the two must agree.
    EXPECT_EQ(
        ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
        L"true");
    EXPECT_EQ(
        ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
        L"system");
}

// A running program with its main window open and waiting for the user.
struct RunningProgram {
    Process process;
    // Belongs to the other process: it is not released here and means nothing once that process
    // has ended.
    HWND window;
};

RunningProgram StartProgram() {
    Process process = Process::Start(ToWindowsPath(AKKHARIN_EXE));
    // #32770 is the system's class for dialogs. The wait throws if no such window appears within
    // 30 seconds. A window can be visible before its program has finished setting it up, so the
    // wait for an idle program comes second; input sent earlier could be lost.
    HWND window = WaitForTopLevelWindow(process.Id(), {"#32770", kCaption}, 30s);
    process.WaitUntilIdle(10s);
    return RunningProgram{std::move(process), window};
}

// Starts a new program for each test, so a focus moved by one test is not seen by the next.
class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override { m_program.emplace(StartProgram()); }

    HWND Window() const { return m_program->window; }
    HWND Item(int id) const { return GetDlgItem(Window(), id); }

    std::optional<RunningProgram> m_program;
};

TEST_F(MainWindow, IsAModalFrameWithCaptionAndCloseControlOnly) {
    EXPECT_EQ(TextOf(Window()), kCaption);
    ExpectStyles("main window", StyleOf(Window()), ExStyleOf(Window()), kWindowStyles);
    ExpectStylesAbsent("main window", StyleOf(Window()), kAbsentWindowStyles);
    EXPECT_EQ(GetMenu(Window()), nullptr) << "no menu bar";
    EXPECT_EQ(GetWindow(Window(), GW_OWNER), nullptr) << "the main window has no owner";
}

TEST_F(MainWindow, ShowsTheEightControlsOfItsTemplate) {
    // The base units are worked out from the font, as the dialog manager tells them only within
    // the dialog's own process; the font dialog's test checks that both ways agree.
    const BaseUnits units = BaseUnitsOfFont("MS Sans Serif", 8);
    EXPECT_TRUE(NearlyEqual(ToDialogUnits(ClientRectOf(Window()), units), {0, 0, 341, 210}))
        << "client area " << ToDialogUnits(ClientRectOf(Window()), units);
    ExpectControlsMatch(Window(), kControls, units);
    EXPECT_TRUE(SaveScreenshot(Window(), ScreenshotPath("main-window")));
}

TEST_F(MainWindow, OpensWithTheFocusOnTheExitButton) {
    EXPECT_EQ(PollFor([&] { return FocusInThreadOf(Window()) == Item(kExitId); }, 2s), true)
        << "focus is on " << Describe(FocusInThreadOf(Window()));
}

TEST_F(MainWindow, TabMovesBetweenTheTwoButtonsOnly) {
    // The order checked below holds only from this starting point, so a different focus is fatal.
    ASSERT_TRUE(PollFor([&] { return FocusInThreadOf(Window()) == Item(kExitId); }, 2s));
    // Two rounds show that the focus returns to where it began and that the static controls are
    // passed over.
    for (int expectedId : {kConvertId, kExitId, kConvertId, kExitId}) {
        PressKey(Window(), VK_TAB);
        EXPECT_TRUE(PollFor([&] { return FocusInThreadOf(Window()) == Item(expectedId); }, 2s))
            << "after Tab the focus should be on control " << expectedId << ", it is on "
            << Describe(FocusInThreadOf(Window()));
    }
}

TEST_F(MainWindow, ShiftTabMovesBackBetweenTheTwoButtons) {
    ASSERT_TRUE(PollFor([&] { return FocusInThreadOf(Window()) == Item(kExitId); }, 2s));
    for (int expectedId : {kConvertId, kExitId}) {
        // Typed keys go to the window in front, so going on without this one there would tell
        // nothing of the program.
        ASSERT_TRUE(SendKeys(Window(), {VK_SHIFT, VK_TAB})) << "cannot bring the window to front";
        EXPECT_TRUE(PollFor([&] { return FocusInThreadOf(Window()) == Item(expectedId); }, 2s))
            << "after Shift+Tab the focus should be on control " << expectedId << ", it is on "
            << Describe(FocusInThreadOf(Window()));
    }
}

// Each way the user can end the program; none asks a question or shows a message.
struct EndingCase {
    const char* name;
    std::function<void(HWND window)> act;
};

TEST(EndingTheProgram, EndsTheProcessWithoutAnyMessage) {
    const EndingCase cases[] = {
        {"Escape key", [](HWND window) { PressKey(window, VK_ESCAPE); }},
        {"close control", [](HWND window) { PostSysCommand(window, SC_CLOSE); }},
        {"WM_CLOSE", [](HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }},
        {"exit button clicked", [](HWND window) { ClickButton(GetDlgItem(window, kExitId)); }},
        {"exit button clicked with the mouse",
         [](HWND window) { ASSERT_TRUE(ClickWithMouse(GetDlgItem(window, kExitId))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningProgram program = StartProgram();
        // Waits until some window of the program has the focus, so that a key press does not come
        // before the dialog is ready for it.
        ASSERT_TRUE(PollFor([&] { return FocusInThreadOf(program.window) != nullptr; }, 2s));
        c.act(program.window);

        std::optional<DWORD> exitCode;
        std::string otherWindows;
        // One loop does two things: a zero wait asks for the exit code without blocking, and the
        // window list is read at each pass, as a message box that closes by itself would be gone
        // by the end. It stops when the program has ended, or after 10 seconds.
        PollFor(
            [&] {
                exitCode = program.process.WaitForExit(0ms);
                for (HWND window : TopLevelWindowsOf(program.process.Id())) {
                    // Only the first other window is kept; for a message box its text says more
                    // than class and caption.
                    if (window != program.window && otherWindows.empty()) {
                        otherWindows = IsMessageBox(window)
                                           ? "message box \"" + ReadMessageBox(window).text + "\""
                                           : Describe(window);
                    }
                }
                return exitCode.has_value();
            },
            10s);
        // Checked before the exit code, so a message box that keeps the program from ending is
        // named in the output even though the next check then stops the test.
        EXPECT_EQ(otherWindows, "") << "a window appeared on the way out";
        ASSERT_TRUE(exitCode.has_value())
            << "still running; there is " << DescribeTopLevelWindowsOf(program.process.Id());
        // An unhandled exception ends a process with the exception's own code, and error codes
        // start at 0xC0000000; an access violation gives 0xC0000005.
        EXPECT_LT(*exitCode, 0xC0000000u)
            << "ended by an exception, code 0x" << std::hex << *exitCode;
    }
}

}  // namespace
}  // namespace akkharin::wine
