#pragma once

// Expectations on the core's Status and Result that print the failure's message, so a failing
// test says why the work failed rather than only that it did.

#include "base/status.h"

#include <gtest/gtest.h>

namespace pagemoor::test {

inline ::testing::AssertionResult IsOk(const Status& status) {
    if (status.ok())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failed: " << status.message();
}

template <typename T>
::testing::AssertionResult IsOk(const Result<T>& result) {
    return IsOk(result.status());
}

}  // namespace pagemoor::test

#define EXPECT_OK(expression) EXPECT_TRUE(::pagemoor::test::IsOk(expression))
#define ASSERT_OK(expression) ASSERT_TRUE(::pagemoor::test::IsOk(expression))
