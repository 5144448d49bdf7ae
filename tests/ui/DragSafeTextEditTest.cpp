#include "support/UiTest.h"
#include "ui/DragSafeTextEdit.h"

#include <QDrag>
#include <QPlainTextEdit>
#include <QSet>
#include <QStyleHints>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class DragSafeTextEditTest : public test::UiTest {};

// What runs while the test waits, inside any drag's own loop too: a drag with the button down
// is let go where it is; a drag that starts with no button down is counted (on some platforms
// nothing would ever end it, and it is cancelled so the test goes on).
struct DragWatch {
    explicit DragWatch(QWidget* edit) : edit(edit)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const QList<QDrag*> drags = this->edit->findChildren<QDrag*>();
            const bool held = QGuiApplication::mouseButtons() & Qt::LeftButton;
            for (QDrag* drag : drags) {
                if (!seen.contains(drag)) {
                    seen.insert(drag);
                    startedWithNoButton += held ? 0 : 1;
                }
            }
            if (drags.isEmpty())
                waited = 0;
            else if (held)
                QTest::mouseRelease(this->edit->window(), Qt::LeftButton, {}, QPoint(5, 5));
            else if (++waited == 10)
                QDrag::cancel();
        });
        timer.start();
    }
    QWidget* edit;
    QTimer timer;
    QSet<QDrag*> seen;
    int waited = 0;
    int startedWithNoButton = 0;
};

// A selection dragged past the edit's edge (the edit scrolls on its timer), then dragged out of
// the edit and let go: once that drag is over, no other starts by itself, and the edit takes
// clicks again.
template <class Edit>
void expectATextDragLetGoLeavesNoDragRunning(const char* name)
{
    QWidget window;
    window.resize(600, 300);
    auto* edit = new DragSafeTextEdit<Edit>(&window);
    edit->setGeometry(20, 20, 220, 40);
    edit->setPlainText(QStringLiteral("One thing to do Monday."));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* viewport = edit->viewport();

    // Selected by a drag past the right edge.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseMove(viewport, QPoint(400, 30));
    QTest::qWait(150);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(400, 30));

    // The selection dragged out (a press long enough after the last to be no double click)
    // and let go (by the watch, once the drag runs).
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    DragWatch watch(edit);
    QTextCursor within = edit->textCursor();
    ASSERT_TRUE(within.hasSelection()) << name;
    within.setPosition(within.selectionStart() + 1);
    const QPoint grip = edit->cursorRect(within).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, grip);
    QTest::mouseMove(viewport, grip + QPoint(0, 200));
    // The drag starts and is let go however late a busy machine runs it; then a while for one
    // that would start by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.seen.isEmpty() && edit->template findChildren<QDrag*>().isEmpty(); }, 20000))
        << name;
    QTest::qWait(500);
    EXPECT_EQ(watch.seen.size(), 1) << name;
    EXPECT_EQ(watch.startedWithNoButton, 0) << name;
    EXPECT_TRUE(edit->template findChildren<QDrag*>().isEmpty()) << name;
}

TEST_F(DragSafeTextEditTest, ATextDragLetGoLeavesNoDragRunning)
{
    expectATextDragLetGoLeavesNoDragRunning<QPlainTextEdit>("plain text");
    expectATextDragLetGoLeavesNoDragRunning<QTextEdit>("rich text");
}

} // namespace
