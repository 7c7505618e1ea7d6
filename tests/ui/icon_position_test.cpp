/*
 * Checks CentredIconOffset against a table whose results fit (client - icon + 1) / 2 with C++
 * division, which drops the fraction toward zero: 37 and 32 give 6 / 2 = 3, while 28 and 32 give
 * -3 / 2 = -1.
 */
#include "icon_position.h"

#include <gtest/gtest.h>

namespace akkharin {
namespace {

struct IconCase {
    const char* name;
    int client;
    int icon;
    int offset;
};

TEST(CentredIconOffset, RoundsTheHalfUpAndTowardZero) {
    const IconCase cases[] = {
        {"wider client, even gap", 36, 32, 2},
        {"odd gap rounds up", 37, 32, 3},
        {"same size", 32, 32, 0},
        {"one narrower rounds to zero", 31, 32, 0},
        {"narrower rounds toward zero, not down", 28, 32, -1},
        {"much narrower", 0, 32, -15},
        {"small icon in a large client", 100, 16, 42},
    };
    for (const IconCase& c : cases) {
        EXPECT_EQ(CentredIconOffset(c.client, c.icon), c.offset) << c.name;
    }
}

}  // namespace
}  // namespace akkharin
