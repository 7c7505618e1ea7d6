/*
 * Compares a message box with the one a test expects and words the failure. IsProgramMessage
 * checks text, caption, buttons and icon in that order and reports only the first difference. The
 * message texts pass through Visible on their way into a failure, so line ends and other control
 * characters show up as escapes.
 */
#include "message_checks.h"

#include <cstdio>

#include "dialogue_texts.h"

namespace akkharin::wine {

std::string Visible(const std::string& text) {
    std::string shown;
    // Read as unsigned, the byte 0xE9 prints as \xE9; a negative char would widen to int and print
    // as FFFFFFE9, cut off by the buffer.
    for (unsigned char c : text) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

::testing::AssertionResult IsProgramMessage(const MessageBoxInfo& box, const std::string& text,
                                            MessageBoxIcon icon) {
    if (box.text != text) {
        return ::testing::AssertionFailure() << "the box says \"" << Visible(box.text)
                                             << "\", expected \"" << Visible(text) << "\"";
    }
    // The text has matched by now, so it can name the box in this and the later failures.
    if (box.caption != kAppName) {
        return ::testing::AssertionFailure()
               << "\"" << Visible(text) << "\" is captioned \"" << box.caption << "\", expected \""
               << kAppName << "\"";
    }
    // The whole list must match: OK beside Cancel fails and prints as [OK] [Cancel].
    if (box.buttons != std::vector<std::string>{"OK"}) {
        std::string buttons;
        for (const std::string& button : box.buttons) {
            buttons += " [" + button + "]";
        }
        return ::testing::AssertionFailure()
               << "\"" << Visible(text) << "\" has the buttons" << buttons << ", expected [OK]";
    }
    if (box.icon != icon) {
        return ::testing::AssertionFailure() << "\"" << Visible(text) << "\" shows "
                                             << NameOf(box.icon) << ", expected " << NameOf(icon);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace akkharin::wine
