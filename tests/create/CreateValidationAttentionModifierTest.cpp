/*
 * Plays the attention cue on a line edit in a shown window and judges it by what can be observed.
 * setTrigger starts a run, the changed signal reports progress, and the fixture records the
 * extremes, so a test can assess the motion after it has ended. The waits run the event loop,
 * which the animation needs in order to advance. The field's WidgetEffect is expected to carry the
 * same values, and the last test sets that effect directly, without a cue.
 */
#include "create/CreateValidationAttentionModifier.h"

#include "support/UiTest.h"
#include "ui/WidgetEffect.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ovrin;

namespace {

class CueTest : public test::UiTest {
protected:
    void SetUp() override
    {
        host.resize(300, 120);
        field = new QLineEdit(QStringLiteral("ab"), &host);
        field->setGeometry(40, 40, 200, 32);
        host.show();
        // The starting trigger value is 0, so the first setTrigger with another value counts as a
        // change.
        cue = CreateValidationAttentionModifier::apply(field, 0, QColor(0x4A, 0x50, 0x84));
        QObject::connect(cue, &CreateValidationAttentionModifier::changed, [this] {
            maxScale = std::max(maxScale, cue->scale());
            maxOffset = std::max(maxOffset, cue->horizontalOffset());
            minOffset = std::min(minOffset, cue->horizontalOffset());
            maxGlow = std::max(maxGlow, cue->glowOpacity());
        });
    }
    // Back to the resting values, 1 for the scale and 0 for the rest, so the extremes read later
    // belong to the run that follows.
    void resetPeaks() { maxScale = 1, maxOffset = 0, minOffset = 0, maxGlow = 0; }

    QWidget host;
    QLineEdit* field = nullptr;
    CreateValidationAttentionModifier* cue = nullptr;
    double maxScale = 1, maxOffset = 0, minOffset = 0, maxGlow = 0;
};

} // namespace

TEST_F(CueTest, PlaysPulseShakeAndGlowThenRestsWithinASecond)
{
    QElapsedTimer clock;
    clock.start();
    cue->setTrigger(1);
    EXPECT_TRUE(cue->isPlaying());
    // The limit of 10000 ms is only a ceiling: the wait ends as soon as the condition holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cue->scale() > 1.05; }, 10000));
    const WidgetEffect* effect = WidgetEffect::of(field);
    EXPECT_GT(effect->cueShadowColour().alpha(), 0);
    EXPECT_EQ(effect->cueScale(), cue->scale());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cue->isAtRest(); }, 10000));
    // About a second; a loaded machine may run its timers late.
    EXPECT_LT(clock.elapsed(), 2000);
    // The lower bound shows that the cue really ran over time instead of jumping straight to rest.
    EXPECT_GE(clock.elapsed(), 470);
    EXPECT_NEAR(maxScale, 1.1, 0.06);
    // Each shake step hands over to the next as its curve arrives, so the peaks come near.
    EXPECT_GT(maxOffset, 6);
    EXPECT_LT(minOffset, -4);
    EXPECT_NEAR(maxGlow, 0.28, 0.1);
    EXPECT_EQ(effect->cueScale(), 1.0);
    EXPECT_EQ(effect->cueOffset(), 0.0);
    EXPECT_EQ(effect->cueShadowColour().alpha(), 0);
}

TEST_F(CueTest, ZeroOrTheStartingValuePlaysNothing)
{
    auto* other = new QLineEdit(&host);
    auto* started = CreateValidationAttentionModifier::apply(other, 4, Qt::red);
    EXPECT_FALSE(started->isPlaying());
    started->setTrigger(4);
    EXPECT_FALSE(started->isPlaying());
    cue->setTrigger(0);
    // Going from 4 to 0 is a change of value, yet 0 starts no run.
    started->setTrigger(0);
    EXPECT_FALSE(cue->isPlaying());
    EXPECT_FALSE(started->isPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return cue->isAtRest() && started->isAtRest(); }, 10000));
    // A field that never played has no effect installed for it.
    EXPECT_EQ(other->graphicsEffect(), nullptr);
}

TEST_F(CueTest, ANewTriggerMidShakeRestartsFromTheFirstStep)
{
    cue->setTrigger(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cue->step() >= 3; }, 10000));
    cue->setTrigger(3);
    // Read without returning to the event loop, so the restart has to happen inside setTrigger
    // itself.
    EXPECT_EQ(cue->step(), 0);
    // The interrupted run has already left its own peaks, which could satisfy the checks below
    // without a second shake.
    resetPeaks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cue->isAtRest(); }, 10000));
    // The whole shake again, from its first offset.
    EXPECT_GT(maxOffset, 6);
    EXPECT_LT(minOffset, -4);
    EXPECT_GT(maxScale, 1.05);
}

TEST_F(CueTest, HidingResetsAtOnceAndLeavesNothingBehind)
{
    cue->setTrigger(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cue->scale() > 1.03 && cue->step() >= 1; }, 10000));
    field->hide();
    // No wait comes before this check, so the reset must be done by the time hide returns.
    EXPECT_TRUE(cue->isAtRest());
    EXPECT_EQ(WidgetEffect::of(field)->cueScale(), 1.0);
    EXPECT_EQ(WidgetEffect::of(field)->cueOffset(), 0.0);
    field->show();
    // Leaves time for a leftover timer to move the cue again after the field is back.
    QTest::qWait(200);
    EXPECT_TRUE(cue->isAtRest());
    const QImage image = test::snapshot(&host, QStringLiteral("cue-after-hide"));
    EXPECT_FALSE(image.isNull());
}

TEST_F(CueTest, TheEffectDrawsTheCueOnALineEditAndAChipAlike)
{
    host.setAutoFillBackground(true);
    host.resize(300, 200);
    field->setGeometry(40, 30, 200, 32);
    auto* chip = new QLabel(QStringLiteral("chip"), &host);
    chip->setAutoFillBackground(true);
    QPalette dark = chip->palette();
    dark.setColor(QPalette::Window, Qt::black);
    chip->setPalette(dark);
    chip->setGeometry(40, 120, 80, 28);
    chip->show();
    const QColor background = host.palette().color(QPalette::Window);
    const QImage before = test::snapshot(&host, QStringLiteral("cue-effect-rest"));
    // Mid-shake: larger, 10 points to the right, with a red shadow below.
    for (QWidget* widget : {static_cast<QWidget*>(field), static_cast<QWidget*>(chip)})
        WidgetEffect::of(widget)->setCue(1.1, 10, QColor(255, 0, 0, 120), 18, QPointF(0, 6));
    const QImage image = test::snapshot(&host, QStringLiteral("cue-effect-shaking"));
    // The chip's right edge moved past where it was, its left edge area freed.
    EXPECT_TRUE(test::near(before.pixelColor(121, 134), background));
    // At rest the chip covers x 40 to 119. Shifted by 10 points, even before scaling, it reaches
    // 129, so 124 turns black.
    EXPECT_TRUE(test::near(image.pixelColor(124, 134), Qt::black, 30));
    // The shadow tints the window below both.
    const QColor belowChip = image.pixelColor(80, 156);
    // The chip spans y 120 to 147, and scaling by 1.1 adds less than 2 points below, so row 156
    // shows shadow and not the chip.
    EXPECT_GT(belowChip.red(), belowChip.blue() + 10);
    const QColor belowField = image.pixelColor(140, 70);
    EXPECT_GT(belowField.red(), belowField.blue() + 5);
}
