/*
 * Checks where CentredWithin puts a window's top left corner: centred over another rectangle, then
 * shifted just enough to lie in the work area. If the window is larger than the area, the left and
 * top edges win.
 */
#include "framework/window_placement.h"

#include <gtest/gtest.h>

namespace akkharin {
namespace {

struct PlacementCase {
    const char* name;
    ScreenRect window;
    ScreenRect over;
    ScreenRect workArea;
    ScreenPoint corner;
};

TEST(CentredWithin, CentresOverTheOwnerAndStaysInTheWorkArea) {
    const ScreenRect screen{0, 0, 1280, 984};  // a taskbar below
    // For the owner at the bottom right, the owner's centre is 1190, 962; less half of 300 by 200
    // that is 1040, 862, which is pulled back to 1280 - 300 = 980 and 984 - 200 = 784.
    const PlacementCase cases[] = {
        {"fits", {0, 0, 300, 200}, {100, 100, 700, 500}, screen, {250, 200}},
        {"window elsewhere: only its size counts",
         {900, 900, 1200, 1100},
         {100, 100, 700, 500},
         screen,
         {250, 200}},
        {"owner at the top left corner", {0, 0, 320, 280}, {0, 0, 200, 100}, screen, {0, 0}},
        {"owner at the bottom right",
         {0, 0, 300, 200},
         {1100, 900, 1280, 1024},
         screen,
         {980, 784}},
        {"larger than the area keeps its corner in it",
         {0, 0, 1500, 1100},
         {0, 0, 1280, 984},
         screen,
         {0, 0}},
        {"second monitor",
         {0, 0, 300, 200},
         {1380, 100, 1980, 500},
         {1280, 0, 2560, 1024},
         {1530, 200}},
        {"odd sizes", {0, 0, 301, 201}, {0, 0, 601, 401}, screen, {150, 100}},
    };
    for (const PlacementCase& c : cases) {
        const ScreenPoint corner = CentredWithin(c.window, c.over, c.workArea);
        EXPECT_EQ(corner.x, c.corner.x) << c.name;
        EXPECT_EQ(corner.y, c.corner.y) << c.name;
    }
}

}  // namespace
}  // namespace akkharin
