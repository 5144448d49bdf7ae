#include "platform/NamedColors.h"
#include "support/UiTest.h"
#include "theme/Color.h"
#include "ui/OvrinBadgeCard.h"
#include "ui/TrapezoidShape.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ovrin;

namespace {

class OvrinBadgeCardTest : public test::UiTest {};

BadgeConfiguration configuration(double width = 250)
{
    return {QStringLiteral("Ada Lovelace"), QStringLiteral("Story Architect"), QStringLiteral("03 Dec 2025"),
            QStringLiteral("#OVRN-0000-0001"), NamedColors::accentColor(), {Color::fromHex(QStringLiteral("FFC400")), NamedColors::accentColor()},
            NamedColors::accentColor(), width, 80};
}

void moveTo(OvrinBadgeCard& card, QPointF inFrame)
{
    const QPointF at = card.cardFrame().topLeft() + inFrame;
    QMouseEvent move(QEvent::MouseMove, at, card.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&card, &move);
}

// A badge in a window of its own size, shown.
struct ShownBadge {
    explicit ShownBadge(const BadgeConfiguration& configuration) : card(configuration, &host)
    {
        card.resize(card.sizeHint());
        host.resize(card.size());
        host.show();
        QApplication::processEvents();
    }
    QWidget host;
    OvrinBadgeCard card;
};

bool settled(const OvrinBadgeCard& card)
{
    return QTest::qWaitFor([&] { return card.shownTilt() == OvrinBadgeCard::Tilt{card.rotationX(), card.rotationY()}; }, 10000);
}

// The card alone, on nothing: what it leaves uncovered stays transparent.
QImage rendered(OvrinBadgeCard& card)
{
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// How many opaque pixels a column or a row of an image has.
int opaqueIn(const QImage& image, int x, int y)
{
    int count = 0;
    for (int i = 0; i < (x < 0 ? image.width() : image.height()); ++i)
        count += qAlpha(x < 0 ? image.pixel(i, y) : image.pixel(x, i)) > 200;
    return count;
}

} // namespace

TEST(OvrinBadgeShapesTest, SizesAndShapesDeriveFromTheCardWidth)
{
    const OvrinBadgeCard::Metrics m = OvrinBadgeCard::metrics(300, 80);
    EXPECT_DOUBLE_EQ(m.height, 407.1);
    EXPECT_DOUBLE_EQ(m.clipHeight, 75);
    EXPECT_DOUBLE_EQ(m.clipWidth, 54);
    EXPECT_DOUBLE_EQ(m.nameSize, 30);
    EXPECT_DOUBLE_EQ(m.badgeTextSize, 13.8);
    const QRectF card(0, 0, m.width, m.height);
    const QRectF slot = m.cutout.pillRect(card);
    EXPECT_DOUBLE_EQ(slot.width(), 70);
    EXPECT_DOUBLE_EQ(slot.height(), 24);
    EXPECT_DOUBLE_EQ(slot.top(), 8);
    EXPECT_DOUBLE_EQ(slot.left(), 115);
    // Filled even-odd, the slot is a hole; the card around it is not.
    const QPainterPath path = m.cutout.path(card);
    EXPECT_EQ(path.fillRule(), Qt::OddEvenFill);
    EXPECT_FALSE(path.contains(slot.center()));
    EXPECT_TRUE(path.contains(QPointF(150, 200)));
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5))); // a cut corner

    const QPainterPath floor = TrapezoidShape::path(QRectF(30, 40, 700, 50));
    EXPECT_EQ(floor.boundingRect(), QRectF(0, 0, 700, 100));
    const QPolygonF points = floor.toFillPolygon();
    EXPECT_TRUE(points.contains(QPointF(70, 0)));
    EXPECT_TRUE(points.contains(QPointF(630, 0)));
    EXPECT_TRUE(points.contains(QPointF(0, 100)));
    EXPECT_TRUE(points.contains(QPointF(700, 100)));
}

TEST(OvrinBadgeShapesTest, TiltAndShadowFollowThePointer)
{
    const double w = 300, H = 407.1;
    using Tilt = OvrinBadgeCard::Tilt;
    const struct {
        QPointF pointer;
        Tilt tilt;
        QPointF offset;
    } table[] = {
        {{150, H / 2}, {0, 0}, {0, 10}},
        {{300, H / 2}, {0, 12}, {-6, 10}},
        {{150, 0}, {8, 0}, {0, 14}},
        {{0, H}, {-8, -12}, {6, 6}},
        {{450, H / 2}, {0, 24}, {-12, 10}}, // not clamped
    };
    for (const auto& row : table) {
        const Tilt tilt = OvrinBadgeCard::tilt(row.pointer, w, H);
        EXPECT_NEAR(tilt.rotationX, row.tilt.rotationX, 1e-9);
        EXPECT_NEAR(tilt.rotationY, row.tilt.rotationY, 1e-9);
        const OvrinBadgeCard::Shadow shadow = OvrinBadgeCard::shadow(tilt, false);
        EXPECT_NEAR(shadow.offset.x(), row.offset.x(), 1e-9);
        EXPECT_NEAR(shadow.offset.y(), row.offset.y(), 1e-9);
        EXPECT_EQ(shadow.radius, 20);
        EXPECT_EQ(shadow.opacity, 0.3);
    }
    EXPECT_EQ(OvrinBadgeCard::shadow({}, true).radius, 30);
    // The side under the pointer recedes: a positive turn about y shrinks the right edge.
    const QTransform turned = OvrinBadgeCard::projection({0, 12}, w, H);
    const double left = turned.map(QLineF(0, 0, 0, H)).length(), right = turned.map(QLineF(w, 0, w, H)).length();
    EXPECT_LT(right, left);
    EXPECT_TRUE(OvrinBadgeCard::projection({}, w, H).isIdentity());
    EXPECT_EQ(OvrinBadgeCard::projection({0, 12}, w, H).map(QPointF(w / 2, H / 2)), QPointF(w / 2, H / 2));
}

TEST_F(OvrinBadgeCardTest, ThePointerTiltsTheCardAndLeavingSpringsItBack)
{
    QWidget stage;
    stage.setAutoFillBackground(true);
    QPalette dark = stage.palette();
    dark.setColor(QPalette::Window, NamedColors::radialCenterDark());
    stage.setPalette(dark);
    OvrinBadgeCard card(configuration(), &stage);
    card.resize(card.sizeHint());
    stage.resize(card.size());
    stage.show();
    QApplication::processEvents();
    EXPECT_FALSE(card.isHovering());
    test::snapshot(&stage, QStringLiteral("badge-flat"));
    const QRectF frame = card.cardFrame();

    moveTo(card, {frame.width(), frame.height() / 2});
    EXPECT_TRUE(card.isHovering());
    EXPECT_DOUBLE_EQ(card.rotationY(), 12);
    EXPECT_DOUBLE_EQ(card.rotationX(), 0);
    ASSERT_TRUE(settled(card));
    // The shadow widens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(card.shownShadow().radius - 30) <= 0.5; }, 10000));
    EXPECT_NEAR(card.shownShadow().radius, 30, 0.5);
    test::snapshot(&stage, QStringLiteral("badge-tilted"));
    // Turned towards the pointer: the right edge is shorter than the left.
    const QImage tilted = rendered(card);
    EXPECT_LT(opaqueIn(tilted, int(frame.right()) - 12, -1) + 10, opaqueIn(tilted, int(frame.left()) + 12, -1));

    moveTo(card, {frame.width() / 2, 0});
    EXPECT_DOUBLE_EQ(card.rotationX(), 8);
    EXPECT_DOUBLE_EQ(card.rotationY(), 0);
    ASSERT_TRUE(settled(card));
    test::snapshot(&stage, QStringLiteral("badge-tilted-top"));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&card, &leave);
    EXPECT_FALSE(card.isHovering());
    EXPECT_EQ(card.rotationX(), 0);
    EXPECT_EQ(card.rotationY(), 0);
    ASSERT_TRUE(settled(card));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(card.shownShadow().radius - 20) < 0.01; }, 10000));

    // Moving out of the frame within the widget leaves too; a click does nothing.
    moveTo(card, {10, 10});
    EXPECT_TRUE(card.isHovering());
    moveTo(card, {-20, 10});
    EXPECT_FALSE(card.isHovering());
    EXPECT_EQ(card.rotationY(), 0);
    QTest::mouseClick(&card, Qt::LeftButton, {}, frame.center().toPoint());
    EXPECT_EQ(card.rotationY(), 0);
}

TEST_F(OvrinBadgeCardTest, TheSlotIsARealHole)
{
    ShownBadge shown(configuration(300));
    OvrinBadgeCard& card = shown.card;
    const QImage image = rendered(card);
    test::saveSnapshot(image, QStringLiteral("badge-alone"));
    const OvrinBadgeCard::Metrics m = OvrinBadgeCard::metrics(300, 80);
    const QRectF frame = card.cardFrame();
    // The body hangs 0.05 C below the frame's top.
    const QRectF slot = m.cutout.pillRect(QRectF(0, 0, m.width, m.height)).translated(frame.left(), frame.top() + 0.05 * m.clipHeight);
    const auto alphaAt = [&](QPointF p) { return qAlpha(image.pixel(p.toPoint())); };
    // Beside the clip the slot shows what is behind the card, under the card's soft shadow;
    // under the clip only the clip's translucent plate.
    const double besideClip = (slot.right() + frame.center().x() + m.clipWidth / 2) / 2;
    const QColor hole = image.pixelColor(QPointF(besideClip, slot.center().y()).toPoint());
    EXPECT_LT(hole.alpha(), 80);
    EXPECT_LT(hole.lightness(), 40);
    EXPECT_LT(alphaAt(slot.center()), 160);
    EXPECT_EQ(alphaAt(QPointF(frame.center().x(), frame.top() + m.height * 0.3)), 255); // the card itself
    EXPECT_GE(opaqueIn(image, -1, int(frame.top() + 200)), 299);
}

// A name longer than the white half holds shows the lines that fit there, the last elided:
// nothing of it rises beside the slot or over the card's top edge.
TEST_F(OvrinBadgeCardTest, ALongNameStaysOnTheWhiteHalfBelowTheSlot)
{
    BadgeConfiguration long_ = configuration(300);
    long_.name = QStringLiteral("Ada Augusta King, Countess of Lovelace and Honorary Member of the Analytical Society");
    ShownBadge shown(long_);
    OvrinBadgeCard& card = shown.card;
    const QImage image = rendered(card);
    test::saveSnapshot(image, QStringLiteral("badge-long-name"));
    const OvrinBadgeCard::Metrics m = OvrinBadgeCard::metrics(300, 80);
    const QRectF frame = card.cardFrame();
    const double bodyTop = frame.top() + 0.05 * m.clipHeight;
    const QRectF slot = m.cutout.pillRect(QRectF(0, 0, m.width, m.height)).translated(frame.left(), bodyTop);
    // From the card's top edge to the slot's bottom, left of the slot: white card, no ink.
    int ink = 0;
    for (int y = int(bodyTop) + 2; y < int(slot.bottom()); ++y)
        for (int x = int(frame.left() + m.inset); x < int(slot.left()) - 2; ++x)
            ink += QColor(image.pixel(x, y)).lightness() < 160 && qAlpha(image.pixel(x, y)) == 255;
    EXPECT_EQ(ink, 0);
    // Some of the name is drawn: ink on the white half below the slot.
    int below = 0;
    for (int y = int(slot.bottom()) + 2; y < int(bodyTop + 0.45 * m.height); ++y)
        for (int x = int(frame.left() + m.inset); x < int(frame.right() - m.inset); ++x)
            below += QColor(image.pixel(x, y)).lightness() < 100;
    EXPECT_GT(below, 200);
}

namespace {

// A picture at a device pixel ratio brought back to one pixel a point.
QImage inPoints(QImage image, QSize size)
{
    image.setDevicePixelRatio(1);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The badge drawn on a colour at a device pixel ratio, in points.
QImage renderedAt(OvrinBadgeCard& card, double ratio, const QColor& background = Qt::white)
{
    QImage image((QSizeF(card.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return inPoints(image, card.size());
}

// The mean difference of two pictures of one size over a region, 0 to 255.
double meanDifference(const QImage& a, const QImage& b, const QRect& region)
{
    double total = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return total / std::max(1.0, double(region.width()) * region.height());
}

} // namespace

// A shadow made at another ratio than its card is drawn as a dark copy of the card beside it
// (up and to the left at ratio 2). At every ratio the picture is the one at ratio 1, finer.
TEST_F(OvrinBadgeCardTest, AtEveryPixelRatioTheBadgeIsDrawnOnceAndInPlace)
{
    ShownBadge shown(configuration(300));
    OvrinBadgeCard& card = shown.card;
    const QImage one = renderedAt(card, 1);
    const QRect frame = card.cardFrame().toRect();
    const QRect whole = one.rect();
    // Up and left of the card, lanyard height included: white, under the shadow's faint rim.
    const QRect upLeft(0, 0, frame.left() + frame.width() / 2 - 20, frame.top() + frame.height() / 2);
    for (const double ratio : {1.5, 2.0, card.devicePixelRatioF()}) {
        SCOPED_TRACE(ratio);
        const QImage other = renderedAt(card, ratio);
        test::saveSnapshot(other, QStringLiteral("badge-at-%1").arg(ratio));
        EXPECT_LT(meanDifference(one, other, whole), 3.0);
        EXPECT_LT(meanDifference(one, other, upLeft), 3.0);
    }
    // What the screen shows (at 1.5 and 2 when the tests run at those scales) is the same,
    // on the window's colour a grab fills in.
    const QImage onScreen = card.grab().toImage();
    test::saveSnapshot(onScreen, QStringLiteral("badge-on-screen"));
    const QImage inPointsOnScreen = inPoints(onScreen, card.size());
    EXPECT_LT(meanDifference(renderedAt(card, 1, inPointsOnScreen.pixelColor(0, 0)), inPointsOnScreen, whole), 3.0);
}
