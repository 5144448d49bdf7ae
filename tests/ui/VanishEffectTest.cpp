/*
 * Checks the overlay that dissolves a widget, once through a list that drops a row and once with
 * widgets that have nothing to show. The list's removal hook starts the effect while the row can
 * still be measured. The test then sets the progress by hand, reads the pixels and waits for the
 * overlay to be destroyed.
 */
#include "support/UiTest.h"
#include "ui/KeyedWidgetList.h"
#include "ui/VanishEffect.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class VanishEffectTest : public test::UiTest {};

// Counts pixels within a tolerance of 40, so that blended edges close to the colour still count.
int pixelsNear(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test::near(image.pixelColor(x, y), colour, 40) ? 1 : 0;
    return count;
}

} // namespace

// A row taken out of a keyed list dissolves where it stood, lets clicks through, breaks into
// particles of the caller's colour and is gone once the dissolve is over.
TEST_F(VanishEffectTest, ARemovedRowDissolvesInItsColourAndTheOverlayDeletesItself)
{
    QWidget host;
    host.resize(240, 200);
    host.setAutoFillBackground(true);
    host.setStyleSheet(QStringLiteral("background: white;"));
    auto* list = new KeyedWidgetList(8, &host);
    list->setGeometry(0, 0, 240, 200);
    const QList<QUuid> ids{QUuid::createUuid(), QUuid::createUuid()};
    const QColor particles(200, 30, 30);
    QPointer<VanishEffect> effect;
    QRect removedGeometry;
    // The geometry is read here because the row is no longer in the list once the update returns,
    // and the overlay is later compared with it.
    list->setRemovalHook([&](QWidget* widget, const QUuid& id) {
        EXPECT_EQ(id, ids[0]);
        removedGeometry = widget->geometry();
        effect = VanishEffect::start(widget, particles);
    });
    const auto make = [](const QUuid&) {
        auto* row = new QLabel(QStringLiteral("row"));
        row->setFixedHeight(60);
        row->setAutoFillBackground(true);
        row->setStyleSheet(QStringLiteral("background: #2050d0;"));
        return row;
    };
    list->update(ids, make, [](QWidget*, const QUuid&) {});
    host.show();
    QCoreApplication::processEvents();

    // Leaving out the first id removes that row, and the hook has run by the time this returns.
    list->update({ids[1]}, make, [](QWidget*, const QUuid&) {});
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->parentWidget(), list);
    EXPECT_EQ(effect->geometry(), removedGeometry);
    EXPECT_TRUE(effect->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(list->widget(ids[0]), nullptr);

    // Halfway: particles in the given colour, no longer the row's own blue.
    effect->setProgress(0.5);
    const QImage halfway = effect->grab().toImage();
    test::saveSnapshot(halfway, QStringLiteral("vanish-halfway"));
    EXPECT_GT(pixelsNear(halfway, particles), 50);
    EXPECT_EQ(pixelsNear(halfway, QColor(0x20, 0x50, 0xd0)), 0);

    // The spy has to listen before the wait, and the QPointer turns null by itself when the
    // overlay is deleted.
    QSignalSpy destroyed(effect.data(), &QObject::destroyed);
    EXPECT_TRUE(destroyed.wait(VanishEffect::durationMs * 5));
    EXPECT_FALSE(effect);
}

TEST_F(VanishEffectTest, NothingToDissolveGivesNoOverlay)
{
    QWidget orphan;
    orphan.resize(40, 40);
    // A widget without a parent, one with no width and a null pointer each give null.
    EXPECT_EQ(VanishEffect::start(&orphan, Qt::red), nullptr);
    QWidget parent;
    auto* empty = new QWidget(&parent);
    empty->resize(0, 10);
    EXPECT_EQ(VanishEffect::start(empty, Qt::red), nullptr);
    EXPECT_EQ(VanishEffect::start(nullptr, Qt::red), nullptr);
}
