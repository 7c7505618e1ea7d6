// The owner of a handle: what it closes, and what it takes to hold nothing.

#include "unique_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace akkharin {
namespace {

std::vector<void*> closed;

struct Record {
    void operator()(void* handle) const { closed.push_back(handle); }
};
// As Win32 kernel handles: null from some calls, INVALID_HANDLE_VALUE (-1) from others.
using Owner = UniqueResource<void*, Record, nullptr, -1>;

void* AsPointer(std::intptr_t value) {
    return reinterpret_cast<void*>(value);
}

TEST(UniqueResource, ClosesARealHandleOnceAndNeitherEmptyValue) {
    struct Case {
        std::intptr_t handle;
        bool closedOnce;
    };
    for (const Case c : {Case{0, false}, Case{-1, false}, Case{42, true}}) {
        closed.clear();
        {
            const Owner owner(AsPointer(c.handle));
            EXPECT_EQ(owner.valid(), c.closedOnce) << c.handle;
        }
        EXPECT_EQ(closed,
                  c.closedOnce ? std::vector<void*>{AsPointer(c.handle)} : std::vector<void*>{})
            << c.handle;
    }
}

TEST(UniqueResource, MovedOwnershipIsClosedByTheLastOwner) {
    closed.clear();
    {
        Owner first(AsPointer(7));
        Owner second(std::move(first));
        EXPECT_FALSE(first.valid());
        first = std::move(second);
        EXPECT_TRUE(first.valid());
    }
    EXPECT_EQ(closed, std::vector<void*>{AsPointer(7)});
}

}  // namespace
}  // namespace akkharin
