#include "support/UiTest.h"
#include "ui/ClipBox.h"
#include "ui/ContinuousCorners.h"
#include "ui/KeyedWidgetList.h"
#include "ui/SymbolTransition.h"
#include "ui/Transition.h"
#include "ui/WidgetEffect.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class TransitionTest : public test::UiTest {};

constexpr int timeout = 10000;
const QColor blue(0x20, 0x50, 0xd0);

// A solid block of a colour, 100 x 60.
QWidget* block(QWidget* parent, const QColor& colour = blue)
{
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setFixedSize(100, 60);
    return widget;
}

// A white host 200 x 200, shown.
struct Host {
    QWidget widget;
    Host()
    {
        widget.resize(200, 200);
        widget.setAutoFillBackground(true);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, Qt::white);
        widget.setPalette(palette);
    }
    void show()
    {
        widget.show();
        QCoreApplication::processEvents();
    }
    // A column without margins or spacing filling the host.
    QVBoxLayout* column()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        return layout;
    }
};

// Holds a running animation at a fraction of its duration, for a look at one frame.
void holdAt(QVariantAnimation* animation, double fraction)
{
    ASSERT_NE(animation, nullptr);
    animation->pause();
    animation->setCurrentTime(int(animation->duration() * fraction));
}

int rowsOf(const QImage& image, int x, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += test::near(image.pixelColor(x, y), colour, 30) ? 1 : 0;
    return count;
}

int firstRowOf(const QImage& image, int x, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        if (test::near(image.pixelColor(x, y), colour, 30))
            return y;
    return -1;
}

// The first row drawn in anything but the host's white.
int firstDrawnRow(const QImage& image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        if (!test::near(image.pixelColor(x, y), Qt::white, 4))
            return y;
    return -1;
}

} // namespace

// The presence moves a widget in points and in its own size, fades and scales it.
TEST_F(TransitionTest, APresenceMovesFadesAndScalesTheWidget)
{
    Host host;
    QWidget* part = block(&host.widget);
    part->move(50, 20);
    host.show();
    auto* effect = WidgetEffect::of(part);

    Presence lower;
    lower.offset = QPointF(0, 10);
    effect->setPresence(lower);
    EXPECT_EQ(firstRowOf(host.widget.grab().toImage(), 100, blue), 30);

    Presence halfDown;
    halfDown.sizeOffset = QPointF(0, 0.5);
    effect->setPresence(halfDown);
    EXPECT_EQ(firstRowOf(host.widget.grab().toImage(), 100, blue), 50);

    Presence half;
    half.opacity = 0.5;
    half.scale = 0.5;
    effect->setPresence(half);
    const QImage faded = host.widget.grab().toImage();
    EXPECT_TRUE(test::near(faded.pixelColor(100, 50), QColor(0x8f, 0xa7, 0xe7), 20)) << faded.pixelColor(100, 50).name().toStdString();
    EXPECT_NEAR(rowsOf(faded, 100, QColor(0x8f, 0xa7, 0xe7)), 30, 2);
}

// A part that comes shows at once, is drawn on its way in, and keeps no effect once it is in.
TEST_F(TransitionTest, APartComingShowsAtOnceAndLeavesNoEffectBehind)
{
    Host host;
    QWidget* part = block(&host.widget);
    part->move(50, 20);
    part->hide();
    host.show();

    Presence below = Transition::faded();
    below.offset = QPointF(0, 10);
    Transition::enter(part, below, Curve::of(Spring{0.42, 0.9}));
    EXPECT_TRUE(part->isVisible());
    EXPECT_TRUE(Transition::isEntering(part));
    holdAt(part->findChild<QVariantAnimation*>(), 0.1);
    const QImage early = host.widget.grab().toImage();
    test::saveSnapshot(early, QStringLiteral("transition-entering"));
    EXPECT_GT(firstDrawnRow(early, 100), 20);
    EXPECT_FALSE(test::near(early.pixelColor(100, 50), blue, 30));
    part->findChild<QVariantAnimation*>()->resume();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !Transition::isEntering(part); }, timeout));
    EXPECT_EQ(part->graphicsEffect(), nullptr);
    EXPECT_EQ(firstRowOf(host.widget.grab().toImage(), 100, blue), 20);

    // An effect the part had before stays, back at full presence.
    part->hide();
    WidgetEffect::of(part)->setShadow(Qt::black, 4, {});
    Transition::enter(part, Transition::faded(), Curve::easeInOut(0.2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Transition::isEntering(part); }, timeout));
    auto* effect = qobject_cast<WidgetEffect*>(part->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->presence().isFull());
}

// A part that goes is hidden at once and gives up its focus; its picture lets clicks through
// to what lies beneath and deletes itself at the end.
TEST_F(TransitionTest, APartGoingIsHiddenAtOnceAndItsPictureDeletesItself)
{
    Host host;
    QWidget* beneath = block(&host.widget, Qt::green);
    beneath->move(50, 20);
    auto* part = new QWidget(&host.widget);
    part->setGeometry(50, 20, 100, 60);
    auto* field = new QLineEdit(part);
    field->setGeometry(0, 0, 100, 30);
    host.show();
    host.widget.activateWindow();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    Presence up = Transition::faded();
    up.offset = QPointF(0, -8);
    up.scale = 1.01;
    Transition::leave(part, up, Curve::easeInOut(0.2));
    EXPECT_TRUE(part->isHidden());
    EXPECT_FALSE(field->hasFocus());
    QPointer<QWidget> picture = Transition::leavingPicture(part);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->parentWidget(), &host.widget);
    EXPECT_EQ(picture->geometry(), QRect(50, 20, 100, 60));
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(host.widget.childAt(60, 40), beneath);

    holdAt(picture->findChild<QVariantAnimation*>(), 0.5);
    test::saveSnapshot(host.widget.grab().toImage(), QStringLiteral("transition-leaving"));
    picture->findChild<QVariantAnimation*>()->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.isNull(); }, timeout));
    EXPECT_EQ(Transition::leavingPicture(part), nullptr);
    EXPECT_TRUE(host.widget.findChildren<QWidget*>(QStringLiteral("transitionPicture")).isEmpty());
}

// A change during a transition takes over from where it has got to.
TEST_F(TransitionTest, AChangeMidwayTakesOverFromWhereTheMotionIs)
{
    Host host;
    QWidget* part = block(&host.widget);
    part->move(50, 20);
    host.show();

    Transition::leave(part, Transition::faded(), Curve::easeInOut(0.4));
    QPointer<QWidget> picture = Transition::leavingPicture(part);
    ASSERT_TRUE(picture);
    holdAt(picture->findChild<QVariantAnimation*>(), 0.5);
    const double reached = qobject_cast<WidgetEffect*>(picture->graphicsEffect())->presence().opacity;
    ASSERT_GT(reached, 0.2);
    ASSERT_LT(reached, 0.8);

    // Back before it had gone: the picture goes and the part starts at the picture's opacity.
    Transition::enter(part, Transition::faded(), Curve::easeInOut(0.4));
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(part->isVisible());
    auto* effect = qobject_cast<WidgetEffect*>(part->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->presence().opacity, reached, 0.01);

    // Going again on its way in: the new picture starts where the arrival was.
    holdAt(part->findChild<QVariantAnimation*>(), 0.5);
    const double arrived = effect->presence().opacity;
    Transition::leave(part, Transition::faded(), Curve::easeInOut(0.4));
    EXPECT_FALSE(Transition::isEntering(part));
    picture = Transition::leavingPicture(part);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(qobject_cast<WidgetEffect*>(picture->graphicsEffect())->presence().opacity, arrived, 0.01);
    EXPECT_EQ(part->graphicsEffect(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.isNull(); }, timeout));
}

// A row taken out of a list leaves its picture over a stage that stays; the row itself is
// deleted at once.
TEST_F(TransitionTest, ADeletedRowLeavesOnlyItsPictureOnTheStage)
{
    Host host;
    auto* layout = new QVBoxLayout(&host.widget);
    auto* list = new KeyedWidgetList(0);
    layout->addWidget(list);
    layout->addStretch(1);
    const QList<QUuid> ids{QUuid::createUuid(), QUuid::createUuid()};
    QPointer<QWidget> gone;
    QPointer<QWidget> picture;
    list->setRemovalHook([&](QWidget* widget, const QUuid&) {
        gone = widget;
        Transition::leave(widget, Transition::faded(), Curve::of(Spring{0.3, 0.8}), &host.widget);
        picture = Transition::leavingPicture(widget);
    });
    const auto make = [list](const QUuid&) { return block(list); };
    list->update(ids, make, [](QWidget*, const QUuid&) {});
    host.show();

    list->update({ids[1]}, make, [](QWidget*, const QUuid&) {});
    EXPECT_TRUE(gone.isNull());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->parentWidget(), &host.widget);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.isNull(); }, timeout));
}

// A part moving in from past its parent's bottom edge comes in over a stage: the parent would
// cut it off, the stage shows it whole while the part in its place draws nothing and takes the
// clicks. A change midway takes over from the picture, and a part deleted on its way in takes
// its picture with it.
TEST_F(TransitionTest, APartComingOverAStageIsNotCutOffByItsParent)
{
    Host host;
    auto* parent = new QWidget(&host.widget);
    parent->setGeometry(0, 0, 200, 60);
    QWidget* part = block(parent);
    host.show();
    Presence below;
    below.sizeOffset = QPointF(0, 1);

    Transition::enter(part, below, Curve::easeInOut(0.4), &host.widget);
    QPointer<QWidget> picture = Transition::arrivingPicture(part);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->parentWidget(), &host.widget);
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    holdAt(part->findChild<QVariantAnimation*>(), 0.5);
    const QImage halfway = host.widget.grab().toImage();
    test::saveSnapshot(halfway, QStringLiteral("transition-entering-over-a-stage"));
    // Halfway down its own height: half of it below the parent's edge, and drawn once.
    EXPECT_EQ(firstRowOf(halfway, 50, blue), 30);
    EXPECT_EQ(rowsOf(halfway, 50, blue), 60);

    // Going midway: the picture going starts where the arriving one was.
    const double reached = qobject_cast<WidgetEffect*>(picture->graphicsEffect())->presence().sizeOffset.y();
    Transition::leave(part, Transition::faded(), Curve::easeInOut(0.4), &host.widget);
    EXPECT_TRUE(picture.isNull());
    QPointer<QWidget> leaving = Transition::leavingPicture(part);
    ASSERT_TRUE(leaving);
    EXPECT_NEAR(qobject_cast<WidgetEffect*>(leaving->graphicsEffect())->presence().sizeOffset.y(), reached, 0.01);

    // Back again, then deleted on its way in.
    Transition::enter(part, below, Curve::easeInOut(0.4), &host.widget);
    picture = Transition::arrivingPicture(part);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(leaving.isNull());
    delete part;
    EXPECT_TRUE(picture.isNull());
}

// Parts that are not on screen, or carry an effect of another kind, change at once.
TEST_F(TransitionTest, WhatCannotBeDrawnChangesAtOnce)
{
    Host host;
    QWidget* offScreen = block(&host.widget);
    Transition::leave(offScreen, Transition::faded(), Curve::easeInOut(0.2));
    EXPECT_TRUE(offScreen->isHidden());
    EXPECT_EQ(Transition::leavingPicture(offScreen), nullptr);

    QWidget* foreign = block(&host.widget);
    foreign->setGraphicsEffect(new QGraphicsOpacityEffect(foreign));
    host.show();
    Transition::leave(foreign, Transition::faded(), Curve::easeInOut(0.2));
    EXPECT_TRUE(foreign->isHidden());
    EXPECT_EQ(Transition::leavingPicture(foreign), nullptr);
    Transition::enter(foreign, Transition::faded(), Curve::easeInOut(0.2));
    EXPECT_TRUE(foreign->isVisible());
    EXPECT_FALSE(Transition::isEntering(foreign));
    EXPECT_NE(qobject_cast<QGraphicsOpacityEffect*>(foreign->graphicsEffect()), nullptr);

    // Without a curve: at once, whatever was running.
    QWidget* part = block(&host.widget);
    part->show();
    Transition::setShown(part, false, Curve::easeInOut(0.2));
    ASSERT_NE(Transition::leavingPicture(part), nullptr);
    Transition::setShown(part, true, std::nullopt);
    EXPECT_TRUE(part->isVisible());
    EXPECT_EQ(Transition::leavingPicture(part), nullptr);
}

// Content that closes is hidden at once and shrinks away as a picture inside the box; content
// that opens shows at once and the box grows to its full height, never squeezing it.
TEST_F(TransitionTest, AClipBoxOpensAndClosesAroundItsContent)
{
    Host host;
    QVBoxLayout* layout = host.column();
    auto* label = new QLabel(QStringLiteral("A sentence long enough to wrap onto a few lines in a narrow box."), &host.widget);
    label->setWordWrap(true);
    auto* box = new ClipBox(label, &host.widget);
    layout->addWidget(box);
    layout->addStretch(1);
    host.show();
    const int full = box->height();
    ASSERT_GE(full, label->fontMetrics().height() * 2);

    box->setOpen(false, Curve::of(Spring{0.3, 0.86}));
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(box->isMoving());
    EXPECT_EQ(box->heightForWidth(box->width()), full);
    QPointer<QWidget> picture = Transition::leavingPicture(label);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->parentWidget(), box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->isHidden() && picture.isNull(); }, timeout));
    EXPECT_FALSE(box->isMoving());

    box->setOpen(true, Curve::of(Spring{0.3, 0.86}));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(box->heightForWidth(box->width()), 0);
    holdAt(box->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly), 0.05);
    QCoreApplication::sendPostedEvents();
    layout->activate();
    EXPECT_LT(box->height(), full);
    EXPECT_EQ(label->height(), full);
    box->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly)->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isMoving() && !Transition::isEntering(label); }, timeout));
    QCoreApplication::sendPostedEvents();
    layout->activate();
    EXPECT_EQ(box->height(), full);
    EXPECT_EQ(label->graphicsEffect(), nullptr);

    // Off screen, or without a curve, at once.
    box->setOpen(false);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(Transition::leavingPicture(label), nullptr);
}

// A change of the content's parts glides from the height shown to the new one, and a second
// change midway starts from where the first had got to.
TEST_F(TransitionTest, AClipBoxGlidesBetweenHeights)
{
    Host host;
    QVBoxLayout* layout = host.column();
    auto* content = new QWidget(&host.widget);
    auto* parts = new QVBoxLayout(content);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(0);
    QWidget* first = block(content);
    QWidget* second = block(content, Qt::green);
    parts->addWidget(first);
    parts->addWidget(second);
    second->hide();
    auto* box = new ClipBox(content, &host.widget);
    layout->addWidget(box);
    layout->addStretch(1);
    host.show();
    ASSERT_EQ(box->height(), 60);

    const Curve curve = Curve::easeInOut(0.4);
    box->change(curve, [&] { Transition::setShown(second, true, curve, box); });
    EXPECT_EQ(box->heightForWidth(box->width()), 60);
    holdAt(box->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly), 0.5);
    const int midway = box->heightForWidth(box->width());
    EXPECT_GT(midway, 60);
    EXPECT_LT(midway, 120);
    QCoreApplication::sendPostedEvents();
    layout->activate();

    box->change(curve, [&] { Transition::setShown(second, false, curve, box); });
    EXPECT_EQ(box->heightForWidth(box->width()), midway);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isMoving(); }, timeout));
    EXPECT_EQ(box->heightForWidth(box->width()), 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->findChildren<QWidget*>(QStringLiteral("transitionPicture")).isEmpty(); }, timeout));
}

// A symbol that changes on screen shows both symbols while it is replaced, then the new one.
TEST_F(TransitionTest, ASymbolIsReplacedOnScreenOnly)
{
    Host host;
    SymbolTransition symbol(&host.widget);
    symbol.setSymbol(QStringLiteral("circle"));
    symbol.setSymbol(QStringLiteral("heart"));
    EXPECT_FALSE(symbol.isReplacing());

    host.show();
    symbol.setSymbol(QStringLiteral("heart.fill"));
    ASSERT_TRUE(symbol.isReplacing());
    holdAt(symbol.findChild<QVariantAnimation*>(), 0.05);
    QStringList drawn;
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&] {
        drawn.clear();
        QPainter painter(&image);
        symbol.paint(painter, QPointF(20, 20), [&](const QString& name) {
            drawn.append(name);
            QPixmap picture(20, 20);
            picture.fill(Qt::red);
            return picture;
        });
    };
    draw();
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("heart"), QStringLiteral("heart.fill")}));
    symbol.findChild<QVariantAnimation*>()->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !symbol.isReplacing(); }, timeout));
    draw();
    EXPECT_EQ(drawn, QStringList{QStringLiteral("heart.fill")});
}

TEST_F(TransitionTest, ARoundedClipFollowsTheWidgetsSize)
{
    QWidget widget;
    widget.resize(100, 60);
    widget.show();
    ContinuousCorners::clip(&widget, 16);
    EXPECT_FALSE(widget.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(widget.mask().contains(QPoint(50, 30)));
    widget.resize(200, 100);
    EXPECT_TRUE(widget.mask().contains(QPoint(150, 50)));
    EXPECT_FALSE(widget.mask().contains(QPoint(198, 98)));
}

namespace {

QStringList capturedWarnings;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings.append(message);
}

} // namespace

// Qt cannot paint a graphics effect straight through another one: a part whose children carry
// effects of their own is drawn through a picture at every step, even at full presence.
TEST_F(TransitionTest, APartWithEffectsInsideIsPaintedWithoutFaults)
{
    Host host;
    auto* part = new QWidget(&host.widget);
    part->setGeometry(20, 20, 160, 160);
    QWidget* card = block(part);
    card->move(20, 20);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(20);
    card->setGraphicsEffect(shadow);
    part->hide();
    host.show();

    capturedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    Transition::enter(part, Transition::faded(), Curve::of(Spring{0.3, 0.5}));
    auto* arrival = part->findChild<QVariantAnimation*>();
    ASSERT_NE(arrival, nullptr);
    for (const double fraction : {0.1, 0.3, 0.6, 0.9}) {
        holdAt(arrival, fraction);
        host.widget.repaint();
    }
    // Where the spring passes full presence the effect draws nothing of its own.
    qobject_cast<WidgetEffect*>(part->graphicsEffect())->setPresence(Presence());
    host.widget.repaint();
    arrival->resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Transition::isEntering(part); }, timeout));
    Transition::leave(part, Transition::faded(), Curve::easeInOut(0.2));
    host.widget.repaint();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(capturedWarnings.isEmpty()) << capturedWarnings.join(u'\n').toStdString();
}

// A widget whose effect draws nothing of its own (a row faded in all the way) inside one with
// a shadow (the toolbar around it), or in a grab, is drawn where it lies and nowhere else.
TEST_F(TransitionTest, APlainEffectInsideAPictureIsDrawnInPlace)
{
    Host host;
    auto* shadowed = new QWidget(&host.widget);
    shadowed->setGeometry(20, 30, 160, 100);
    auto* shadow = new QGraphicsDropShadowEffect(shadowed);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 0);
    shadowed->setGraphicsEffect(shadow);
    auto* faded = new QWidget(shadowed);
    faded->setGeometry(40, 20, 100, 60);
    WidgetEffect::of(faded)->setOpacity(1);
    QWidget* card = block(faded);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.widget));
    const QRect place(card->mapTo(&host.widget, QPoint(0, 0)), card->size());
    const struct {
        const char* name;
        QImage picture;
    } pictures[] = {
        {"on screen", host.widget.screen()->grabWindow(host.widget.winId()).toImage()},
        {"grabbed", host.widget.grab().toImage()},
    };
    for (const auto& shot : pictures) {
        SCOPED_TRACE(shot.name);
        int inPlace = 0, elsewhere = 0;
        for (int y = 0; y < shot.picture.height(); ++y)
            for (int x = 0; x < shot.picture.width(); ++x)
                if (test::near(shot.picture.pixelColor(x, y), blue, 30))
                    ++(place.contains(x, y) ? inPlace : elsewhere);
        EXPECT_EQ(inPlace, place.width() * place.height());
        EXPECT_EQ(elsewhere, 0);
    }
}
