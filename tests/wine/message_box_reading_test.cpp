// The driver reads message boxes of another process by their controls and the colours of their
// icon; these cases check that reading on boxes of our own whose content we know.
#include <gtest/gtest.h>

#include <future>

#include "driver/message_box.h"
#include "driver/poll.h"

namespace akkharin::wine {
namespace {

struct BoxCase {
    const char* name;
    UINT style;
    std::vector<std::string> buttons;
    MessageBoxIcon icon;
};

TEST(ReadMessageBox, GivesCaptionTextButtonsAndIcon) {
    const BoxCase cases[] = {
        {"exclamation", MB_OK | MB_ICONEXCLAMATION, {"OK"}, MessageBoxIcon::exclamation},
        {"stop", MB_OK | MB_ICONSTOP, {"OK"}, MessageBoxIcon::stop},
        {"information", MB_OK | MB_ICONINFORMATION, {"OK"}, MessageBoxIcon::informationOrQuestion},
        {"no icon, two buttons", MB_OKCANCEL, {"OK", "Cancel"}, MessageBoxIcon::none},
    };
    for (const auto& c : cases) {
        auto answer = std::async(std::launch::async, [&] {
            return MessageBoxA(nullptr, "First line\rsecond line", "Reading test", c.style);
        });
        const MessageBoxInfo box = WaitForMessageBox(GetCurrentProcessId(), 10s);
        EXPECT_EQ(box.caption, "Reading test") << c.name;
        EXPECT_EQ(box.text, "First line\rsecond line") << c.name;
        EXPECT_EQ(box.buttons, c.buttons) << c.name;
        EXPECT_EQ(NameOf(box.icon), std::string(NameOf(c.icon))) << c.name;

        PostMessageA(GetDlgItem(box.window, IDOK), BM_CLICK, 0, 0);
        ASSERT_EQ(answer.wait_for(10s), std::future_status::ready) << c.name;
        EXPECT_EQ(answer.get(), IDOK) << c.name;
        EXPECT_TRUE(PollFor([] { return !FindMessageBox(GetCurrentProcessId()); }, 5s)) << c.name;
    }
}

}  // namespace
}  // namespace akkharin::wine
