#include "onboarding/StartupAnimationGeometry.h"
#include "onboarding/StartupTimeline.h"

#include <gtest/gtest.h>

using namespace ovrin;

TEST(StartupAnimationGeometry, CurtainsAndShadowsOnTheExampleScreen)
{
    // A curtain image twice as high as wide.
    const auto g = StartupAnimationGeometry::make(QSizeF(1440, 900), 0.5);
    EXPECT_DOUBLE_EQ(g.half, 720);
    EXPECT_DOUBLE_EQ(g.curtainWidth, 1010);
    EXPECT_DOUBLE_EQ(g.curtainHeight, 2020);
    EXPECT_EQ(g.leftContainer, QRectF(0, 0, 720, 900));
    EXPECT_EQ(g.rightContainer, QRectF(720, 0, 720, 900));
    // Both stand on the bottom edge, fully outside their halves.
    EXPECT_EQ(g.leftCurtainStart, QRectF(-1010, 900 - 2020, 1010, 2020));
    EXPECT_EQ(g.rightCurtainStart, QRectF(720, 900 - 2020, 1010, 2020));
    // Closed, each reaches 90 past its half's inner edge.
    EXPECT_DOUBLE_EQ(g.leftClosedX, 720 - 1010 + 90);
    EXPECT_DOUBLE_EQ(g.leftClosedX + g.curtainWidth, 720 + 90);
    EXPECT_DOUBLE_EQ(g.rightClosedX, -90);
    EXPECT_EQ(g.leftShadow, QRectF(570, 0, 150, 900));
    EXPECT_EQ(g.rightShadow, QRectF(0, 0, 150, 900));
}

TEST(StartupAnimationGeometry, CentreWindowIsCentredOnTheScreenItsOriginIncluded)
{
    EXPECT_EQ(StartupAnimationGeometry::centerWindow(QRect(0, 0, 1440, 900)), QRect(320, 150, 800, 600));
    // A second screen right of the first and lower.
    EXPECT_EQ(StartupAnimationGeometry::centerWindow(QRect(1920, 200, 2560, 1440)), QRect(1920 + 880, 200 + 420, 800, 600));
}

TEST(StartupAnimationGeometry, SpotlightTravelsThenWidensPastEveryCorner)
{
    const QSizeF size(800, 600);
    EXPECT_EQ(StartupAnimationGeometry::spotlightCentre(0, size), QPointF(800, 0));
    EXPECT_EQ(StartupAnimationGeometry::spotlightCentre(0.25, size), QPointF(400, 0));
    EXPECT_EQ(StartupAnimationGeometry::spotlightCentre(0.5, size), QPointF(0, 0));
    EXPECT_EQ(StartupAnimationGeometry::spotlightCentre(1, size), QPointF(400, 300));
    EXPECT_DOUBLE_EQ(StartupAnimationGeometry::spotlightRadius(0, size), 100);
    EXPECT_DOUBLE_EQ(StartupAnimationGeometry::finalSpotlightRadius(size), 1200);
    EXPECT_DOUBLE_EQ(StartupAnimationGeometry::spotlightRadius(1, size), 1200);
    EXPECT_DOUBLE_EQ(StartupAnimationGeometry::finalSpotlightRadius(QSizeF(300, 900)), 1350);
    // The final hole covers the farthest corner from the centre.
    EXPECT_GT(StartupAnimationGeometry::finalSpotlightRadius(size), std::hypot(400, 300));
}

TEST(StartupTimeline, TimingCurvesAndTheWholeLength)
{
    using namespace StartupTimeline;
    for (Timing timing : {Timing::easeIn, Timing::easeOut, Timing::easeInEaseOut}) {
        EXPECT_DOUBLE_EQ(eased({1, timing}, 0), 0);
        EXPECT_DOUBLE_EQ(eased({1, timing}, 1), 1);
        EXPECT_DOUBLE_EQ(eased({1, timing}, 5), 1);
    }
    // Ease-in lags, ease-out leads, the symmetric curve passes the middle at the middle.
    EXPECT_LT(eased({1, Timing::easeIn}, 0.5), 0.4);
    EXPECT_GT(eased({1, Timing::easeOut}, 0.5), 0.6);
    EXPECT_NEAR(eased({1, Timing::easeInEaseOut}, 0.5), 0.5, 1e-3);
    // 0.1 + 1.0 + 1.8 + 0.8 + 2.0 + 1.0 + 0.5
    EXPECT_NEAR(fullLength(), 7.2, 1e-9);
}
