#include <QCoreApplication>

#include <gtest/gtest.h>

// The journeys drive another process; this one needs no window system of its own.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
