#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/message_box.h"

namespace akkharin::wine {

// A box of the program: captioned with its name, one OK button, the icon given, this text.
::testing::AssertionResult IsProgramMessage(const MessageBoxInfo& box, const std::string& text,
                                            MessageBoxIcon icon = MessageBoxIcon::exclamation);

// Shows the control characters of a message so that a failure tells "\r" from "\n".
std::string Visible(const std::string& text);

}  // namespace akkharin::wine
