#pragma once

#include <gtest/gtest.h>

#include <string>

namespace akkharin::cli::testing {

// Names each case of a table after its `name` field, so that a failure says which row it was.
struct ByCaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace akkharin::cli::testing
