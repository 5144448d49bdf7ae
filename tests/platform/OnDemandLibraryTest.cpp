#include "platform/OnDemandLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

using ovrin::OnDemandLibrary;

// What a program that opens a library on first use is left with when the library, or a
// function of it, is not on the machine: no function, and the reason to tell.
TEST(OnDemandLibrary, AMissingLibraryOrFunctionLeavesItIncompleteWithTheReason)
{
    OnDemandLibrary c("libc.so.6");
    EXPECT_TRUE(c.isComplete());
    const auto length = c.function<decltype(std::strlen)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(c.isComplete());
    EXPECT_EQ(c.function<void()>("ovrinNoSuchFunction"), nullptr);
    EXPECT_FALSE(c.isComplete());
    EXPECT_TRUE(c.errorString().contains(QStringLiteral("ovrinNoSuchFunction"))) << c.errorString().toStdString();

    OnDemandLibrary missing("libovrin-no-such-library.so.1");
    EXPECT_FALSE(missing.isComplete());
    EXPECT_EQ(missing.function<decltype(std::strlen)>("strlen"), nullptr);
    EXPECT_TRUE(missing.errorString().contains(QStringLiteral("libovrin-no-such-library"))) << missing.errorString().toStdString();
}
