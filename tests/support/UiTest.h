#pragma once

#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace ovrin::test {

// A fixture for interface tests: the application's look is applied once per program.
class UiTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
};

} // namespace ovrin::test
