#include "ui/ColorDialogSwatchesAccessible.h"
#include "ui/AccessibleChildren.h"
#include "ui/ColorWell.h"

#include "support/UiTest.h"
#include "theme/Color.h"

#include <QAccessible>
#include <QColorDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;

namespace {

class ColorDialogSwatches : public test::UiTest {};

// The dialog's grids of swatches, in the order Qt makes them.
QList<QWidget*> gridsOf(QColorDialog* dialog)
{
    QList<QWidget*> grids;
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (ColorDialogSwatchesAccessible::isSwatchGrid(child))
            grids.append(child);
    return grids;
}

QStringList focusedSwatches(QAccessibleInterface* grid)
{
    QStringList focused;
    for (int i = 0; i < grid->childCount(); ++i)
        if (grid->child(i)->state().focused)
            focused << QString::number(i);
    return focused;
}

} // namespace

// The colour dialog of a colour well: its basic and custom colours are lists named by their
// labels, each swatch an item named as a person calls its colour, in reading order; the arrows
// move the swatch that holds the keys, and Space makes the one under them the chosen one.
TEST_F(ColorDialogSwatches, EachGridIsANamedListOfSwatchesThatTheArrowsGoThrough)
{
    if (!ColorDialogSwatchesAccessible::describesQt(QLatin1StringView(qVersion())))
        GTEST_SKIP() << "Qt " << qVersion() << " describes its own grids";
    // The second custom colour, below the first: a swatch read from the wrong place is white.
    const struct Restore {
        QColor colour = QColorDialog::customColor(1);
        ~Restore() { QColorDialog::setCustomColor(1, colour); }
    } restore;
    QColorDialog::setCustomColor(1, QColor(0, 0, 255));
    ColorWell well(Qt::red);
    well.show();
    well.openColorDialog();
    QColorDialog* dialog = well.colorDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    const QList<QWidget*> grids = gridsOf(dialog);
    ASSERT_EQ(grids.size(), 2);

    const struct {
        QString name;
        int rows, columns;
        std::function<QColor(int)> colour;
    } cases[] = {
        {QStringLiteral("Basic colors"), 6, 8, &QColorDialog::standardColor},
        {QStringLiteral("Custom colors"), 2, 8, &QColorDialog::customColor},
    };
    for (int g = 0; g < 2; ++g) {
        const auto& c = cases[g];
        SCOPED_TRACE(c.name.toStdString());
        QWidget* grid = grids[g];
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::List);
        EXPECT_EQ(face->text(QAccessible::Name), c.name);
        ASSERT_EQ(face->childCount(), c.rows * c.columns);
        // Qt numbers its colours down each column; the items go along each row.
        for (const int index : {0, 1, c.columns, c.rows * c.columns - 1}) {
            QAccessibleInterface* swatch = face->child(index);
            ASSERT_NE(swatch, nullptr);
            EXPECT_EQ(swatch->role(), QAccessible::ListItem);
            const int row = index / c.columns, column = index % c.columns;
            EXPECT_EQ(swatch->text(QAccessible::Name), Color::spokenName(c.colour(row + column * c.rows))) << index;
            EXPECT_EQ(face->indexOfChild(swatch), index);
            EXPECT_EQ(swatch->rect().topLeft(), grid->mapToGlobal(QPoint(column * 28, row * 24))) << index;
        }

        grid->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(grid->hasFocus());
        // The keys start where the dialog put them (on the well's red among the basic colours).
        const QStringList start = focusedSwatches(face);
        ASSERT_EQ(start.size(), 1);
        const int reached = start.first().toInt() + c.columns + 1;
        ASSERT_LT(reached, c.rows * c.columns);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(focusedSwatches(face), QStringList{QString::number(reached)});
        EXPECT_EQ(face->focusChild(), face->child(reached));
        EXPECT_FALSE(face->child(reached)->state().selected);
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_TRUE(face->child(reached)->state().selected);
        EXPECT_EQ(face->child(start.first().toInt())->state().selected, false);
    }
}

// What the grids are read as is the private matter of one Qt release: any other, even the next
// patch release, keeps Qt's own description of them.
TEST(ColorDialogSwatchesQt, OnlyTheReleaseItWasMadeForIsDescribed)
{
    const struct {
        const char* version;
        bool described;
    } cases[] = {
        {"6.4.2", true}, {"6.4.3", false}, {"6.4.1", false}, {"6.5.0", false}, {"6.4", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorDialogSwatchesAccessible::describesQt(QLatin1StringView(c.version)), c.described) << c.version;
}

// Asking which child an interface is leaves an interface that is none of them as it was: not
// registered, so its owner still decides when it goes.
TEST(AccessibleChildren, AskingForTheIndexOfAForeignInterfaceLeavesItUnregistered)
{
    // An interface its maker deletes.
    struct Foreign : QAccessibleWidget {
        using QAccessibleWidget::QAccessibleWidget;
        ~Foreign() override = default;
    };
    QWidget owner;
    QWidget other;
    AccessibleChildren children;
    QAccessibleInterface* registered = children.child(0, [&] { return new QAccessibleWidget(&owner); });
    auto* foreign = new Foreign(&other);
    EXPECT_EQ(children.indexOf(registered), 0);
    EXPECT_EQ(children.indexOf(foreign), -1);
    // Qt gives a registered interface of a widget back for that widget from then on.
    QAccessibleInterface* forOther = QAccessible::queryAccessibleInterface(&other);
    EXPECT_NE(forOther, foreign);
    if (forOther != foreign)
        delete foreign;
}
