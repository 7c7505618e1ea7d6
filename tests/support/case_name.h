#pragma once

#include <gtest/gtest.h>

#include <string>

namespace akkharin::test {

// Names each case of a table after its `name`, so that the test's name, and every failure, says
// which row it was:
//   INSTANTIATE_TEST_SUITE_P(Cases, ReadLine, ::testing::ValuesIn(kCases), test::ByCaseName{});
struct ByCaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace akkharin::test
