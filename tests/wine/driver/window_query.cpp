/*
 * Asks windows, usually those of another process, for class, text, styles, focus and children, and
 * finds a process's top-level windows by class and caption. The enumeration in TopLevelWindowsOf
 * feeds the one-shot search, and the waiting search repeats that one until it succeeds or time
 * runs out. Only TextOf sends messages with a time limit, and it throws when they go unanswered;
 * the descriptions for failures avoid it, so they still work for a hung program. Nothing is kept
 * between calls, so an answer is a snapshot that the other program can outdate at once.
 */
#include "window_query.h"

#include <cstdio>
#include <stdexcept>

#include "poll.h"

namespace akkharin::wine {
namespace {

// A window of another program that hangs must fail the test, not stop it.
constexpr UINT kAnswerTimeoutMs = 5000;

struct TopLevelSearch {
    DWORD processId;
    bool includeHidden;
    std::vector<HWND> found;
};

// EnumWindows hands param back unchanged, which is how the search reaches this function without a
// global.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TopLevelSearch*>(param);
    if (ProcessOf(window) == search->processId &&
        (search->includeHidden || IsWindowVisible(window))) {
        search->found.push_back(window);
    }
    // FALSE would end the enumeration after this window.
    return TRUE;
}

// When the call fails the result is all zero, so the two callers below read nullptr as the focus
// or the active window.
GUITHREADINFO GuiInfoOfThreadOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(ThreadOf(window), &info)) {
        return GUITHREADINFO{};
    }
    return info;
}

}  // namespace

std::string ClassNameOf(HWND window) {
    char name[256] = {};
    const int length = GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? length : 0);
}

std::string TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                             &length)) {
        throw std::runtime_error("no answer to WM_GETTEXTLENGTH from " + Describe(window));
    }
    // WM_GETTEXT counts the terminating null in the buffer size but not in its answer: for 19
    // characters the buffer holds 20 and copied is 19. Resizing to copied also covers text that
    // became shorter between the two messages.
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &copied)) {
        throw std::runtime_error("no answer to WM_GETTEXT from " + Describe(window));
    }
    text.resize(copied);
    return text;
}

LONG StyleOf(HWND window) {
    return GetWindowLongA(window, GWL_STYLE);
}

LONG ExStyleOf(HWND window) {
    return GetWindowLongA(window, GWL_EXSTYLE);
}

DWORD ProcessOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

DWORD ThreadOf(HWND window) {
    return GetWindowThreadProcessId(window, nullptr);
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId, bool includeHidden) {
    TopLevelSearch search{processId, includeHidden, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Describe(HWND window) {
    // GetWindowTextA never waits for the window, so describing a hung window cannot hang.
    char caption[256] = {};
    GetWindowTextA(window, caption, sizeof caption);
    char handle[32];
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(window));
    return "window " + std::string(handle) + " of class \"" + ClassNameOf(window) +
           "\" captioned \"" + caption + "\"";
}

std::string DescribeTopLevelWindowsOf(DWORD processId) {
    const auto windows = TopLevelWindowsOf(processId);
    if (windows.empty()) {
        return "no visible top-level window";
    }
    std::string description;
    for (HWND window : windows) {
        description += (description.empty() ? "" : "; ") + Describe(window);
    }
    return description;
}

// Both fields are compared whole and case-sensitively. A caption is read up to 511 characters, so
// a longer one in the query never matches.
HWND FindTopLevelWindow(DWORD processId, const WindowQuery& query) {
    for (HWND window : TopLevelWindowsOf(processId)) {
        char caption[512] = {};
        GetWindowTextA(window, caption, sizeof caption);
        if ((query.className.empty() || ClassNameOf(window) == query.className) &&
            (query.caption.empty() || query.caption == caption)) {
            return window;
        }
    }
    return nullptr;
}

HWND WaitForTopLevelWindow(DWORD processId, const WindowQuery& query,
                           std::chrono::milliseconds timeout) {
    HWND window = PollFor([&] { return FindTopLevelWindow(processId, query); }, timeout);
    if (window == nullptr) {
        throw std::runtime_error("no window of class \"" + query.className + "\" captioned \"" +
                                 query.caption + "\" appeared within " +
                                 std::to_string(timeout.count()) + " ms; there is " +
                                 DescribeTopLevelWindowsOf(processId));
    }
    return window;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the next one below it; grandchildren are
    // not visited.
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

HWND FocusInThreadOf(HWND window) {
    return GuiInfoOfThreadOf(window).hwndFocus;
}

HWND ActiveWindowInThreadOf(HWND window) {
    return GuiInfoOfThreadOf(window).hwndActive;
}

}  // namespace akkharin::wine
