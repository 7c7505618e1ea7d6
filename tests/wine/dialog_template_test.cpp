// The template reader on the program's own compiled resources, whole and cut short.
#include "driver/dialog_template.h"

#include <gtest/gtest.h>

namespace akkharin::wine {
namespace {

std::span<const std::uint8_t> ResourceBytes(int templateId) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), RT_DIALOG);
    const void* bytes = found != nullptr ? LockResource(LoadResource(module, found)) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
}

TEST(ParseDialogTemplate, RefusesEveryTemplateCutShort) {
    for (int templateId : {102, 129}) {
        const auto whole = ResourceBytes(templateId);
        ASSERT_FALSE(whole.empty()) << templateId;
        ASSERT_TRUE(ParseDialogTemplate(whole).has_value()) << templateId;
        // The last item's creation data is a zero count, so cutting that off must fail too.
        for (std::size_t length = 0; length + 1 < whole.size(); ++length) {
            const auto bytes = whole.first(length);
            EXPECT_FALSE(ParseDialogTemplate(bytes).has_value())
                << "template " << templateId << " cut to " << length << " of " << whole.size();
        }
    }
}

}  // namespace
}  // namespace akkharin::wine
