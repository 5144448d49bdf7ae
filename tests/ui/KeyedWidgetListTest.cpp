#include "support/UiTest.h"
#include "ui/KeyedWidgetList.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class KeyedWidgetListTest : public test::UiTest {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&window);
        before = new QPushButton(QStringLiteral("Before"));
        list = new KeyedWidgetList(4);
        after = new QPushButton(QStringLiteral("After"));
        column->addWidget(before);
        column->addWidget(list);
        column->addWidget(after);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Shows a row per name, each a button named so, made as the list first needs it (a make of
    // the name `failing` throws), then runs `then`. Counts the calls under way as each row is made.
    void show(const QStringList& names, const std::function<void()>& then = {}, const QString& failing = {})
    {
        QList<QUuid> ids;
        for (const QString& name : names)
            ids.append(idOf(name));
        ++showing;
        const auto leave = qScopeGuard([this] { --showing; });
        list->update(
            ids,
            [this, failing](const QUuid& id) {
                deepest = std::max(deepest, showing);
                if (nameOf.value(id) == failing)
                    throw std::runtime_error("no row");
                auto* button = new QPushButton(nameOf.value(id));
                button->setObjectName(nameOf.value(id));
                button->installEventFilter(&keysTaken);
                return button;
            },
            [](QWidget*, const QUuid&) {}, then);
    }

    // The names of the rows on screen, top to bottom.
    QStringList shown()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<QWidget*> rows;
        for (QPushButton* button : list->findChildren<QPushButton*>())
            if (button->isVisible())
                rows.append(button);
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList names;
        for (QWidget* row : std::as_const(rows))
            names << row->objectName();
        return names;
    }

    // Runs `taken` with a row as it takes the keys.
    class KeysTaken : public QObject {
    public:
        std::function<void(QWidget*)> taken;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::FocusIn && taken)
                taken(static_cast<QWidget*>(watched));
            return false;
        }
    };

    QUuid idOf(const QString& name)
    {
        const QUuid id = QUuid::createUuidV5(QUuid(), name);
        nameOf.insert(id, name);
        return id;
    }

    QWidget* row(const QString& name) { return list->widget(idOf(name)); }

    // The names of the controls Tab reaches from Before up to After.
    QStringList tabs()
    {
        before->setFocus(Qt::OtherFocusReason);
        QStringList reached;
        for (int press = 0; press < 10 && QApplication::focusWidget() != after; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        return reached;
    }

    QWidget window;
    QPushButton* before = nullptr;
    KeyedWidgetList* list = nullptr;
    QPushButton* after = nullptr;
    QHash<QUuid, QString> nameOf;
    KeysTaken keysTaken;
    int showing = 0;
    int deepest = 0;
};

} // namespace

// Tab goes through the rows in the order they show, right after what comes before the list,
// however late each row was made and wherever an update moved it.
TEST_F(KeyedWidgetListTest, TabGoesThroughTheRowsInTheOrderTheyShow)
{
    after->setObjectName(QStringLiteral("After"));
    show({QStringLiteral("B"), QStringLiteral("D")});
    EXPECT_EQ(tabs(), (QStringList{QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("After")}));
    show({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    EXPECT_EQ(tabs(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                   QStringLiteral("After")}));
    show({QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")});
    EXPECT_EQ(tabs(), (QStringList{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"),
                                   QStringLiteral("After")}));
}

// A row that goes while it holds the keys hands them to the row taking its place, else to the
// one before it; with no row left, to the next stop after the list.
TEST_F(KeyedWidgetListTest, ARowThatGoesWithTheKeysHandsThemOn)
{
    show({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    row(QStringLiteral("B"))->setFocus(Qt::OtherFocusReason);
    show({QStringLiteral("A"), QStringLiteral("C")});
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("C"))) << "the next row";
    show({QStringLiteral("A")});
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("A"))) << "the row before, with none after";
    show({QStringLiteral("E")});
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("E"))) << "a new row, with none of the old left";
    show({});
    EXPECT_EQ(QApplication::focusWidget(), after) << "the next stop, with no row left";

    // A row that goes without the keys leaves them where they are.
    show({QStringLiteral("A"), QStringLiteral("B")});
    before->setFocus(Qt::OtherFocusReason);
    show({QStringLiteral("A")});
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// A row that takes the keys as a row goes may have its owner update the list again (a block that
// takes them is selected, and the canvas redraws): that update runs once the one that moved the
// keys is done, never inside it, and is not lost. Here each row that takes the keys is replaced
// by a new one, ten times over, as a slide whose blocks are new on every read would be.
TEST_F(KeyedWidgetListTest, AnUpdateAskedForAsTheKeysMoveOnRunsAfterTheOneThatMovedThem)
{
    show({QStringLiteral("R0")});
    row(QStringLiteral("R0"))->setFocus(Qt::OtherFocusReason);
    int replaced = 0;
    keysTaken.taken = [&](QWidget* taker) {
        if (taker->objectName().startsWith(u'R') && replaced < 10)
            show({QStringLiteral("R%1").arg(++replaced)});
    };
    deepest = 0;
    show({QStringLiteral("R%1").arg(++replaced)});
    keysTaken.taken = nullptr;

    EXPECT_EQ(deepest, 1) << "a row made while another update of the list was under way";
    EXPECT_EQ(replaced, 10);
    EXPECT_EQ(list->ids(), QList<QUuid>{idOf(QStringLiteral("R10"))})
        << "the last update asked for shown";
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("R10")));
    EXPECT_EQ(list->findChildren<QPushButton*>().size(), 1) << "the replaced rows gone";
}

// What acts on the rows once an update is done goes with it: run after the update that carries
// it, also one the list kept waiting behind the update under way (and not before it). A newer
// update that replaces a waiting one replaces its follow-up too.
TEST_F(KeyedWidgetListTest, AFollowUpRunsOnTheRowsOfItsOwnUpdateWhenItWaitedToo)
{
    show({QStringLiteral("R0")});
    row(QStringLiteral("R0"))->setFocus(Qt::OtherFocusReason);
    QList<QUuid> seenByReplaced;
    QList<QUuid> seen;
    QList<QUuid> seenRightAfterTheCall;
    keysTaken.taken = [&](QWidget* taker) {
        if (taker->objectName() != QStringLiteral("R1"))
            return;
        show({QStringLiteral("R1"), QStringLiteral("Old")}, [&] { seenByReplaced = list->ids(); });
        show({QStringLiteral("R1"), QStringLiteral("R2")}, [&] { seen = list->ids(); });
        seenRightAfterTheCall = seen;
    };
    QList<QUuid> seenAtOnce;
    show({QStringLiteral("R1")}, [&] { seenAtOnce = list->ids(); });
    keysTaken.taken = nullptr;

    EXPECT_EQ(seenAtOnce, QList<QUuid>{idOf(QStringLiteral("R1"))});
    EXPECT_TRUE(seenRightAfterTheCall.isEmpty()) << "the waiting update's follow-up ran before it";
    EXPECT_EQ(seen, (QList<QUuid>{idOf(QStringLiteral("R1")), idOf(QStringLiteral("R2"))}));
    EXPECT_TRUE(seenByReplaced.isEmpty()) << "the replaced update's follow-up ran";
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
}

// A row that cannot be made (its make throws) leaves the rows as they were, none lost or left
// over, and the list takes the next update as any other.
TEST_F(KeyedWidgetListTest, AMakeThatThrowsLeavesTheRowsAsTheyWereAndTheNextUpdateRuns)
{
    show({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_THROW(show({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}, {}, QStringLiteral("D")),
                 std::runtime_error);
    EXPECT_EQ(list->ids(), (QList<QUuid>{idOf(QStringLiteral("A")), idOf(QStringLiteral("B"))}));
    ASSERT_NE(row(QStringLiteral("B")), nullptr);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    show({QStringLiteral("A"), QStringLiteral("C")});
    EXPECT_EQ(list->ids(), (QList<QUuid>{idOf(QStringLiteral("A")), idOf(QStringLiteral("C"))}));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    show({QStringLiteral("E")});
    EXPECT_EQ(shown(), QStringList{QStringLiteral("E")});
    EXPECT_EQ(list->findChildren<QPushButton*>().size(), 1) << "no row left over";
}

// Many rows made in one update (a paste of many blocks) are all laid out whole.
TEST_F(KeyedWidgetListTest, ManyNewRowsAreLaidOutWhole)
{
    // Too short for the rows' wishes: every row's height follows how many there are.
    window.setFixedHeight(600);
    QApplication::processEvents();
    constexpr int kRows = 60;
    QList<QUuid> ids;
    for (int i = 0; i < kRows; ++i)
        ids.append(idOf(QStringLiteral("row %1").arg(i)));
    list->update(ids, [](const QUuid&) { auto* row = new QWidget; row->setMinimumHeight(1); return row; },
                 [](QWidget*, const QUuid&) {});
    QApplication::processEvents();
    // Every row shown, sharing the height alike (to a pixel of rounding).
    const int height = list->widget(ids.first())->height();
    EXPECT_GT(height, 0);
    for (const QUuid& id : ids) {
        EXPECT_TRUE(list->widget(id)->isVisible());
        EXPECT_NEAR(list->widget(id)->height(), height, 1);
    }
}
