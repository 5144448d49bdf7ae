#include "platform/SharedInstance.h"
#include "support/UiTest.h"
#include "ui/DragRunner.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace ovrin;

namespace {

// Records the drag it is given and answers a move; `during` stands for what a drop does
// while the drag runs.
class RecordingDragRunner : public DragRunner {
public:
    Qt::DropAction run(QDrag& drag, Qt::DropActions actions) override
    {
        seen = &drag;
        source = drag.source();
        formats = drag.mimeData()->formats();
        hotSpot = drag.hotSpot();
        pictureSize = drag.pixmap().size();
        offered = actions;
        if (during)
            during();
        return Qt::MoveAction;
    }
    QPointer<QDrag> seen;
    QObject* source = nullptr;
    QStringList formats;
    QPoint hotSpot;
    QSize pictureSize;
    Qt::DropActions offered;
    std::function<void()> during;
};

class DragRunnerTest : public test::UiTest {};

// A drag belongs to the application: a drop that deletes the widget the drag started from
// (a move rebuilds the list the widget sits in) ends the drag cleanly, and what the source
// asked to do after the drag runs only while the source is still there.
TEST_F(DragRunnerTest, ADragOutlivesItsSourceAndOnlyASourceStillThereHearsItEnd)
{
    const struct {
        const char* name;
        bool dropDeletesTheSource;
    } cases[] = {{"the source stays", false}, {"the drop deletes the source", true}};
    for (const auto& c : cases) {
        RecordingDragRunner runner;
        ScopedShared<DragRunner> installed(runner);
        auto* source = new QWidget;
        const QPointer<QWidget> alive(source);
        runner.during = [&] {
            if (c.dropDeletesTheSource)
                delete source;
        };
        auto* data = new QMimeData;
        data->setData(QStringLiteral("application/x-ovrin-test"), "payload");
        const QPointer<QMimeData> dataAlive(data);
        QPixmap picture(30, 20);
        picture.fill(Qt::red);
        std::optional<Qt::DropAction> told;
        DragRunner::start(*source, {data, picture, QPoint(3, 4), Qt::CopyAction | Qt::MoveAction}, [&](Qt::DropAction action) {
            told = action;
            // What a source does once its drag is over: it touches itself.
            source->setProperty("dragged", true);
        });

        EXPECT_EQ(runner.formats, QStringList{QStringLiteral("application/x-ovrin-test")}) << c.name;
        EXPECT_EQ(runner.hotSpot, QPoint(3, 4)) << c.name;
        EXPECT_EQ(runner.pictureSize, QSize(30, 20)) << c.name;
        EXPECT_EQ(runner.offered, Qt::CopyAction | Qt::MoveAction) << c.name;
        EXPECT_TRUE(runner.source) << c.name;
        EXPECT_NE(runner.source, static_cast<QObject*>(source)) << c.name << ": the drag hangs from the application";
        EXPECT_EQ(bool(alive), !c.dropDeletesTheSource) << c.name;
        EXPECT_EQ(told, c.dropDeletesTheSource ? std::nullopt : std::optional(Qt::MoveAction)) << c.name;
        // The drag and its data go once the event loop has them back.
        ASSERT_TRUE(runner.seen) << c.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(runner.seen) << c.name;
        EXPECT_FALSE(dataAlive) << c.name;
        delete alive.data();
    }
}

} // namespace
