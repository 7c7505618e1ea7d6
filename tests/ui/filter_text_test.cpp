#include "framework/filter_text.h"

#include <gtest/gtest.h>

#include <string>

namespace akkharin {
namespace {

using namespace std::string_literals;

TEST(PickerFilterFromBars, GivesNulSeparatedPairsEndedByAnEmptyItem) {
    const std::string filter = "Text Files (*.txt)|*.txt||";
    EXPECT_EQ(PickerFilterFromBars(filter), "Text Files (*.txt)\0*.txt\0\0"s);
    // The pickers read up to the double NUL; c_str() adds one more after it, which is harmless.
    EXPECT_EQ(PickerFilterFromBars(filter).size(), filter.size());
}

TEST(PickerFilterFromBars, LeavesOtherCharactersAlone) {
    EXPECT_EQ(PickerFilterFromBars("All (*.*)|*.*|Text|*.txt;*.TXT||"),
              "All (*.*)\0*.*\0Text\0*.txt;*.TXT\0\0"s);
    EXPECT_EQ(PickerFilterFromBars(""), "");
}

}  // namespace
}  // namespace akkharin
