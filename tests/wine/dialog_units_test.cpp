#include "driver/dialog_units.h"

#include <gtest/gtest.h>

namespace akkharin::wine {
namespace {

struct UnitsCase {
    const char* name;
    BaseUnits units;
};

// The dialog manager turns template values into pixels with MulDiv, which rounds to the nearest
// pixel. Wherever a dialog unit is at least a pixel, going back must give the template value
// itself, so the tolerance of NearlyEqual is needed only for the pixels Windows itself adds.
TEST(ToDialogUnits, UndoesTheDialogManagersRounding) {
    const UnitsCase cases[] = {
        {"MS Sans Serif 8 at 96 dpi", {6, 13}},
        {"a wider substitute font", {7, 13}},
        {"120 dpi", {8, 16}},
        {"units of exactly one pixel", {4, 8}},
    };
    for (const auto& c : cases) {
        for (int value = -20; value <= 400; ++value) {
            const RECT pixels{MulDiv(value, c.units.x, 4), MulDiv(value, c.units.y, 8),
                              MulDiv(value, c.units.x, 4) + MulDiv(value + 3, c.units.x, 4),
                              MulDiv(value, c.units.y, 8) + MulDiv(value + 5, c.units.y, 8)};
            ASSERT_EQ(ToDialogUnits(pixels, c.units),
                      (DialogRect{value, value, value + 3, value + 5}))
                << c.name << ", value " << value;
        }
    }
}

struct NearCase {
    DialogRect actual;
    bool nearlyEqual;
};

TEST(NearlyEqual, AllowsOneUnitInEachValue) {
    const DialogRect expected{10, 20, 30, 40};
    const NearCase cases[] = {
        {{10, 20, 30, 40}, true},  {{11, 19, 31, 39}, true},  {{12, 20, 30, 40}, false},
        {{10, 18, 30, 40}, false}, {{10, 20, 28, 40}, false}, {{10, 20, 30, 42}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NearlyEqual(c.actual, expected), c.nearlyEqual) << c.actual;
    }
}

}  // namespace
}  // namespace akkharin::wine
