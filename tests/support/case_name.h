#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pagemoor::test {

// Names each case of a parameterised test after its `name` field, so ctest shows it.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& c) const {
        return c.param.name;
    }
};

}  // namespace pagemoor::test
