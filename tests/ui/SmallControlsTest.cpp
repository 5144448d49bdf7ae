/*
 * Drives small widgets with synthetic mouse, key, wheel and enter events, then checks sizes,
 * fonts, signal counts and the pixels they draw. Where a layout decides the sizes, the test shows
 * the widget and processes events before it measures. Colours are compared with a tolerance,
 * through extentOf, accentPixels or single sampled pixels, and animated values are polled with
 * waitUntil. The spring and easing test shows no widget, so it runs without the fixture.
 */
#include "platform/NamedColors.h"
#include "support/UiTest.h"
#include "ui/AgentButtonStyle.h"
#include "ui/ComingSoonView.h"
#include "ui/InteractiveHoverModifier.h"
#include "ui/Motion.h"
#include "ui/SingleLineTextField.h"
#include "ui/SoftScrollView.h"
#include "ui/WidgetEffect.h"

#include <QApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class SmallControlsTest : public test::UiTest {};

// The horizontal extent of pixels close to a colour along one row.
std::pair<int, int> extentOf(const QImage& image, const QColor& colour, int y)
{
    // -1 stands for no match, so a row without the colour gives {-1, -1}. Both ends are inclusive
    // and gaps between matches are ignored: with matches at x = 2, 3 and 90 the result is {2, 90},
    // which lets a label interrupt the capsule's colour without shortening its extent.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (test::near(image.pixelColor(x, y), colour, 10)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000)
{
    // qWaitFor keeps processing events while it polls, so animations advance during the wait. The
    // 10 seconds are a limit, not a delay: it returns as soon as the condition holds, and gives
    // false if the time runs out.
    return QTest::qWaitFor(condition, milliseconds);
}

} // namespace

TEST_F(SmallControlsTest, AgentButtonsAre26HighWhateverTheLabelAndShrinkWhilePressed)
{
    QWidget host;
    host.setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(&host);
    const AgentButtonStyle style(NamedColors::accentColor());
    QList<QPushButton*> buttons;
    for (const QString& label : {QStringLiteral("Approve"), QStringLiteral("Approve All"), QStringLiteral("Reject All and Start Over Again")}) {
        auto* button = new QPushButton(label);
        style.apply(button);
        layout->addWidget(button);
        buttons.append(button);
    }
    host.show();
    QApplication::processEvents();
    for (QPushButton* button : buttons) {
        EXPECT_EQ(button->height(), 26);
        EXPECT_EQ(QFontInfo(button->font()).family(), QStringLiteral("Ovrin Inter"));
        EXPECT_EQ(button->font().pixelSize(), 14);
        EXPECT_EQ(button->font().weight(), QFont::Medium);
        // 16 each side of the label.
        EXPECT_EQ(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(button->text()) + 32);
    }
    EXPECT_LT(buttons[0]->width(), buttons[1]->width());
    EXPECT_LT(buttons[1]->width(), buttons[2]->width());

    QPushButton* button = buttons[1];
    const int row = 3; // near the top, where the label does not reach
    const QImage released = button->grab().toImage();
    const auto [left, right] = extentOf(released, NamedColors::accentColor(), button->height() / 2);
    // Pressed without a release, so the button is still down when it is grabbed; mouseClick would
    // let go before the picture could be taken.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(button->isDown());
    const QImage pressed = button->grab().toImage();
    const auto [pressedLeft, pressedRight] = extentOf(pressed, NamedColors::accentColor(), button->height() / 2);
    // Plus one because both ends count: 0 to 99 is 100 pixels. The doubles keep the ratio from
    // being cut to 0 by integer division.
    const double width = right - left + 1, pressedWidth = pressedRight - pressedLeft + 1;
    // For a capsule 100 pixels wide, 94 to 96 pixels pass, while an unscaled 100 gives 1.0 and
    // fails. The tolerance leaves room for blended edge pixels that miss the colour match.
    EXPECT_NEAR(pressedWidth / width, 0.95, 0.02);
    // About its centre.
    EXPECT_NEAR((pressedLeft + pressedRight) / 2.0, (left + right) / 2.0, 1.0);
    // The capsule's top edge moved down with the shrink.
    EXPECT_TRUE(test::near(released.pixelColor(int(width / 2), row - 2), NamedColors::accentColor(), 10));
    test::saveSnapshot(pressed, QStringLiteral("agent-button-pressed"));
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    const QImage back = button->grab().toImage();
    EXPECT_EQ(extentOf(back, NamedColors::accentColor(), button->height() / 2), std::make_pair(left, right));
    // The label contrasts with the capsule unless the caller gives it a colour.
    const QImage labels = buttons[0]->grab().toImage();
    // Goes up by one for each match, as the bool converts to 0 or 1, along the row through the
    // middle of the button. Asking for more than 3 keeps a few stray light pixels from passing as
    // text.
    int white = 0;
    for (int x = 0; x < labels.width(); ++x)
        white += test::near(labels.pixelColor(x, labels.height() / 2), Qt::white, 30);
    EXPECT_GT(white, 3);
    test::snapshot(&host, QStringLiteral("agent-buttons"));
}

TEST_F(SmallControlsTest, ComingSoonShowsItsTextsAtTheirSizes)
{
    ComingSoonView view(22, 14);
    view.resize(500, 500);
    view.show();
    QApplication::processEvents();
    auto* title = view.findChild<QLabel*>(QStringLiteral("comingSoonTitle"));
    auto* message = view.findChild<QLabel*>(QStringLiteral("comingSoonMessage"));
    auto* icon = view.findChild<QLabel*>(QStringLiteral("comingSoonIcon"));
    ASSERT_TRUE(title && message && icon);
    EXPECT_EQ(title->text(), QStringLiteral("Coming Soon"));
    EXPECT_EQ(message->text(),
              QStringLiteral("We're working on this, you can tells us what you want first in Settings > Share Feedback"));
    EXPECT_EQ(title->font().pixelSize(), 22);
    EXPECT_EQ(title->font().weight(), QFont::Bold);
    EXPECT_EQ(message->font().pixelSize(), 14);
    EXPECT_EQ(message->font().weight(), QFont::Normal);
    // A symbol for a 32 pt font, in gray.
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(38, 38));
    EXPECT_EQ(message->width(), 320);
    EXPECT_TRUE(message->wordWrap());
    EXPECT_EQ(message->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_GT(message->height(), message->fontMetrics().height() * 1.5); // it wraps
    // Centred vertically between the two spacers.
    const int top = icon->geometry().top(), bottom = message->mapTo(&view, QPoint(0, message->height() - 1)).y();
    // The gap above the icon against the gap below the message, counted from the last row. With a
    // height of 500 and the icon starting at 180, the message should end near row 319, as 499 -
    // 319 = 180.
    EXPECT_NEAR(top, view.height() - 1 - bottom, 3);
    test::snapshot(&view, QStringLiteral("coming-soon"));

    // Narrower than 320 (an inspector at its least width): the message wraps inside the view
    // and shows all its lines.
    view.resize(240, 500);
    QApplication::processEvents();
    const QRect shown(message->mapTo(&view, QPoint()), message->size());
    EXPECT_TRUE(view.rect().contains(shown));
    EXPECT_LE(message->width(), 240);
    // heightForWidth is what the wrapped text needs at the width it got, so a smaller height would
    // mean lines cut off.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
}

TEST_F(SmallControlsTest, HoverScalesOnEnterAndBackOnLeave)
{
    QWidget host;
    host.resize(300, 200);
    auto* card = new QLabel(QStringLiteral("Story card"), &host);
    card->setAlignment(Qt::AlignCenter);
    card->setAutoFillBackground(true);
    card->setGeometry(75, 50, 150, 100);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, NamedColors::wallPurpleHighlight());
    card->setPalette(palette);
    host.show();
    QApplication::processEvents();

    InteractiveHoverModifier* hover = InteractiveHoverModifier::apply(card, 1.02);
    EXPECT_FALSE(hover->isHovered());
    QTest::mouseMove(&host, QPoint(10, 10));
    QTest::mouseMove(card, card->rect().center());
    EXPECT_TRUE(hover->isHovered());
    // isHovered() is already true on entry, but the scale gets there by animation. Asserted,
    // because the pixel check below means nothing at a scale in between.
    ASSERT_TRUE(waitUntil([&] { return qFuzzyCompare(hover->currentScale(), 1.02); }));

    // Drawn past the card's edges.
    const QImage grown = host.grab().toImage();
    test::saveSnapshot(grown, QStringLiteral("hover-scaled"));
    // At 1.02 the card's 150 pixels become 153, 1.5 more on either side, so its left edge moves
    // from 75 to 73.5 and pixel 74 takes its colour.
    EXPECT_TRUE(test::near(grown.pixelColor(74, 100), NamedColors::wallPurpleHighlight(), 8));

    // Changed while hovered: the card moves to the new scale, also below 1.
    hover->setScale(0.9);
    ASSERT_TRUE(waitUntil([&] { return qFuzzyCompare(hover->currentScale(), 0.9); }));
    // At 0.9 the card is 135 wide and its left edge lies at 82.5, so pixel 78, inside the card at
    // its normal size, now shows what is behind it.
    const QImage shrunk = host.grab().toImage();
    EXPECT_FALSE(test::near(shrunk.pixelColor(78, 100), NamedColors::wallPurpleHighlight(), 8));

    QTest::mouseMove(&host, QPoint(10, 10));
    EXPECT_FALSE(hover->isHovered());
    ASSERT_TRUE(waitUntil([&] { return qFuzzyCompare(hover->currentScale(), 1.0); }));
}

TEST_F(SmallControlsTest, HoverTakesAFifteenthOfASecondEaseInOutAndNothingHappensAtOne)
{
    QWidget card;
    card.resize(100, 60);
    card.show();
    InteractiveHoverModifier* hover = InteractiveHoverModifier::apply(&card, 1.0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(hover->isHovered());
    QApplication::processEvents();
    // Scale 1.0: no effect at all, so the widget draws exactly as without the modifier.
    EXPECT_EQ(card.graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(hover->currentScale(), 1.0);

    QWidget other;
    other.resize(100, 60);
    other.show();
    InteractiveHoverModifier* timed = InteractiveHoverModifier::apply(&other, 1.02);
    QElapsedTimer clock;
    clock.start();
    QApplication::sendEvent(&other, &enter);
    ASSERT_TRUE(waitUntil([&] { return qFuzzyCompare(timed->currentScale(), 1.02); }));
    // A lower bound a little under the 150 ms duration tells an animation from a jump and allows
    // for coarse timers. There is no tight upper bound, because a busy machine may finish late;
    // waitUntil's limit is the only one.
    EXPECT_GE(clock.elapsed(), 120);
    EXPECT_EQ(timed->duration, 0.15);
}

TEST_F(SmallControlsTest, WidgetEffectCarriesAShadowToo)
{
    QWidget host;
    host.resize(260, 180);
    host.setAutoFillBackground(true);
    auto* card = new QLabel(QStringLiteral("Card with shadow"), &host);
    card->setAlignment(Qt::AlignCenter);
    card->setAutoFillBackground(true);
    card->setGeometry(50, 40, 160, 90);
    // A widget holds one graphics effect, and setting another deletes the first, so repeated calls
    // must return the same object.
    WidgetEffect* effect = WidgetEffect::of(card);
    EXPECT_EQ(WidgetEffect::of(card), effect);
    effect->setShadow(QColor(0, 0, 0, 90), 10, QPointF(0, 6));
    host.show();
    const QImage image = test::snapshot(&host, QStringLiteral("effect-shadow"));
    // The card ends at row 129, so row 136 is 7 pixels below it, at the middle of its width (50 +
    // 160 / 2 = 130), where the shadow should darken the host.
    const QColor below = image.pixelColor(130, 136);
    EXPECT_LT(below.lightness(), host.palette().color(QPalette::Window).lightness() - 8);
}

TEST_F(SmallControlsTest, SingleLineTextFieldShowsItsPlaceholderAndWritesEveryKeystroke)
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette background = host.palette();
    background.setColor(QPalette::Window, NamedColors::groupedBackground());
    host.setPalette(background);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(20, 20, 20, 20);
    QString bound;
    auto* field = new SingleLineTextField(bound, QStringLiteral("A pitch, a class, a talk…"),
                                          QStringLiteral("rectangle.fill.on.rectangle.angled.fill"));
    QObject::connect(field, &SingleLineTextField::textChanged, [&](const QString& text) { bound = text; });
    layout->addWidget(field);
    host.resize(360, 90);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(field->placeholder(), QStringLiteral("A pitch, a class, a talk…"));
    EXPECT_EQ(field->placeholderImageName(), QStringLiteral("rectangle.fill.on.rectangle.angled.fill"));
    EXPECT_EQ(field->lineEdit()->geometry().left(), SingleLineTextField::padding);
    test::snapshot(&host, QStringLiteral("single-line-field-empty"));

    // Counts from here on: four for the letters of Demo, a fifth for Backspace, then no more,
    // since neither Return nor setText() may emit textChanged.
    QSignalSpy writes(field, &SingleLineTextField::textChanged);
    field->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Demo"));
    EXPECT_EQ(writes.size(), 4);
    EXPECT_EQ(bound, QStringLiteral("Demo"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(bound, QStringLiteral("Dem"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(writes.size(), 5);
    // The caller's value shown, without a write back.
    field->setText(QStringLiteral("Keynote"));
    EXPECT_EQ(field->text(), QStringLiteral("Keynote"));
    EXPECT_EQ(writes.size(), 5);
    // No image anywhere in the field.
    EXPECT_TRUE(field->findChildren<QLabel*>().isEmpty());
    test::snapshot(&host, QStringLiteral("single-line-field-typed"));
}

// Pixels of the accent in a widget as drawn: the edge of a field that has the keys.
static int accentPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test::near(image.pixelColor(x, y), NamedColors::accentColor(), 16);
    return count;
}

// The field shows that it has the keys as the style's own fields do, by the accent round its
// shape, whether a click or Tab gave them; not by its caret alone.
TEST_F(SmallControlsTest, ASingleLineTextFieldWithTheKeysShowsTheAccentRoundIt)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* other = new QPushButton(QStringLiteral("Other"));
    auto* field = new SingleLineTextField(QString(), QStringLiteral("Search"), QStringLiteral("magnifyingglass"));
    layout->addWidget(other);
    layout->addWidget(field);
    host.resize(360, 120);
    host.show();
    // Focus takes effect only in an active window, so without this wait the accent might not be
    // drawn and the test would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(accentPixels(field), 0);
    for (const Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::TabFocusReason}) {
        field->lineEdit()->setFocus(reason);
        QApplication::processEvents();
        // An outline one pixel thick has about 2 * (width + height) pixels. For a field of 320 by
        // 30 that is about 700 against the 350 required here, which a caret one or two pixels wide
        // cannot reach.
        EXPECT_GT(accentPixels(field), field->width() + field->height()) << reason;
        test::snapshot(&host, QStringLiteral("single-line-field-focused"));
        other->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(accentPixels(field), 0) << reason;
    }
}

TEST_F(SmallControlsTest, SoftScrollViewIsAPlainVerticalScrollArea)
{
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    // Thirty rows would have to be under 7 pixels high each to fit into 200, so the content
    // overflows and the as-needed bar has to show.
    for (int i = 0; i < 30; ++i)
        list->addWidget(new QLabel(QStringLiteral("Category %1").arg(i + 1)));
    SoftScrollView view(content);
    view.resize(240, 200);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.widget(), content);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    EXPECT_EQ(view.verticalScrollBar()->width(), 10);
    test::snapshot(&view, QStringLiteral("soft-scroll-view"));
}

TEST_F(SmallControlsTest, TheBarlessLookHidesBothBarsAndStillScrollsByWheel)
{
    QScrollArea area;
    SoftScrollView::applyLook(&area, {.transparent = true});
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    for (int i = 0; i < 30; ++i)
        list->addWidget(new QLabel(QStringLiteral("Category %1").arg(i + 1)));
    area.setWidget(content);
    area.resize(240, 200);
    area.show();
    QApplication::processEvents();
    EXPECT_EQ(area.frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(area.viewport()->autoFillBackground());
    EXPECT_FALSE(area.verticalScrollBar()->isVisible());
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
    // The test never calls setWidgetResizable(), so the content can follow the viewport's width
    // only if applyLook() sees to it.
    EXPECT_EQ(content->width(), area.viewport()->width()) << "the content follows the area's width";

    // An angle delta of -120 is one notch towards the user, which scrolls down, so the value must
    // leave 0 although the bar is hidden. It is sent to the viewport, which hands wheel events on
    // to the scroll area.
    QWheelEvent wheel(QPointF(20, 20), area.viewport()->mapToGlobal(QPointF(20, 20)), {}, {0, -120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area.viewport(), &wheel);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
}

TEST(MotionTest, SpringsSettleAndEaseInOutTakesItsDuration)
{
    const Spring bouncy{0.4, 0.5}, critical{0.3, 1.0};
    EXPECT_DOUBLE_EQ(SpringAnimation::position(bouncy, 0), 0.0);
    double peak = 0;
    for (double t = 0; t < 1; t += 0.005)
        peak = std::max(peak, SpringAnimation::position(bouncy, t));
    EXPECT_GT(peak, 1.05); // under-damped: it overshoots
    double criticalPeak = 0;
    for (double t = 0; t < 1; t += 0.005)
        criticalPeak = std::max(criticalPeak, SpringAnimation::position(critical, t));
    EXPECT_LE(criticalPeak, 1.0);
    for (const Spring spring : {bouncy, critical}) {
        // At the settling time the position must be within about 0.001 of the target. The limits
        // on either side catch a time too short to show the motion and one that runs on for
        // seconds.
        const double settle = SpringAnimation::settlingTime(spring);
        EXPECT_NEAR(SpringAnimation::position(spring, settle), 1.0, 0.0011);
        EXPECT_GT(settle, spring.response / 2);
        EXPECT_LT(settle, 5);
    }

    SpringAnimation animation(bouncy);
    animation.setStartValue(0.0);
    animation.setEndValue(100.0);
    animation.setCurrentTime(animation.duration());
    // Exactly 100, not nearly: a position 0.001 short of 1 would leave the value at 99.9, so the
    // last frame must land on the end value itself.
    EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 100.0);

    QVariantAnimation eased;
    Motion::easeInOut(eased, 0.15);
    // The duration goes in as seconds and is held in milliseconds, 0.15 * 1000 = 150, as
    // QVariantAnimation counts it.
    EXPECT_EQ(eased.duration(), 150);
    EXPECT_EQ(eased.easingCurve().type(), QEasingCurve::InOutQuad);
}
