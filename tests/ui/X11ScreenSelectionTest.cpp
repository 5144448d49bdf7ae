#include "ui/X11ScreenSelection.h"

#include <gtest/gtest.h>

using ovrin::X11ScreenSelection;

// The window manager's and the compositing manager's selections are asked for on the screen the
// application connected to, named by the last number of its display.
TEST(X11ScreenSelection, TheScreenIsTheOneTheDisplayNames)
{
    const struct {
        const char* display;
        int screen;
    } cases[] = {
        {"", 0},
        {":0", 0},
        {":0.1", 1},
        {":10.2", 2},
        {"localhost:11.0", 0},
        {"host.example.org:0", 0},
        {"host.example.org:1.3", 3},
        {"/tmp/launch-abc/org.xquartz:0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(X11ScreenSelection::screenOf(c.display), c.screen);
    }
}

TEST(X11ScreenSelection, NoneIsAskedForOffX11)
{
    EXPECT_EQ(X11ScreenSelection::of("WM_S"), X11ScreenSelection::Owner::notX11);
}
