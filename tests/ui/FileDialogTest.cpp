#include "support/Await.h"
#include "support/UiTest.h"
#include "ui/SavePanel.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace ovrin;

namespace {

class FileDialogTest : public test::UiTest {};

// What the process writes to standard error while `work` runs: Qt's messages reach the console
// there, past every message handler.
template <class Work>
QString consoleDuring(Work work)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile reader(file.fileName());
    reader.open(QIODevice::ReadOnly);
    return QString::fromUtf8(reader.readAll());
}

// The message handler in place, left in place.
QtMessageHandler handlerInPlace()
{
    const QtMessageHandler handler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(handler);
    return handler;
}

// Reads every object of an accessible tree, as a screen reader walking a window does.
void readAll(QAccessibleInterface* object, int depth = 0)
{
    if (!object || depth > 40)
        return;
    (void)object->text(QAccessible::Name);
    for (int i = 0; i < object->childCount(); ++i)
        readAll(object->child(i), depth + 1);
}

} // namespace

// A screen reader walking a Save As dialog that shows an empty folder reads it without a word
// from Qt on the console. Qt's own list miscounts the items of a list showing a part of its model
// (it counts the model's top level): the same walk of such a list outside a file dialog is still
// told, so nothing else is kept off the console. The application's one message handler decides
// that: a file dialog installs none of its own.
TEST_F(FileDialogTest, AScreenReaderWalksASaveAsDialogWithoutAWarning)
{
    QWidget window;
    window.resize(500, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir empty;
    const QtMessageHandler handler = handlerInPlace();
    QCoro::Task<std::optional<QString>> asking = SavePanel::ask(&window, empty.path(), QStringLiteral("Talk.ovrn"),
                                                                QStringLiteral("Ovrin Presentation (*.ovrn)"), QStringLiteral("ovrn"));
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window.findChild<QFileDialog*>()) && dialog->isVisible(); }, 5000));
    const QString walked = consoleDuring([&] {
        for (int walk = 0; walk < 3; ++walk) {
            readAll(QAccessible::queryAccessibleInterface(dialog));
            QTest::qWait(100);
        }
    });
    EXPECT_FALSE(walked.contains(QStringLiteral("QAccessibleTable"))) << walked.toStdString();
    EXPECT_EQ(handlerInPlace(), handler) << "the message handler was replaced";
    dialog->reject();
    EXPECT_EQ(test::await(std::move(asking)), std::nullopt);

    // A list of our own showing an empty branch of its model, no file dialog open.
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("folder")));
    QListView list;
    list.setModel(&model);
    list.setRootIndex(model.index(0, 0));
    list.show();
    const QString ours = consoleDuring([&] { readAll(QAccessible::queryAccessibleInterface(&list)); });
    EXPECT_TRUE(ours.contains(QStringLiteral("QAccessibleTable::child: Invalid index at: 0 0"))) << ours.toStdString();
}
