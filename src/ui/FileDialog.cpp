#include "ui/FileDialog.h"

#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QFileDialog>
#include <QThread>

#include <qcorosignal.h>

#include <algorithm>

namespace ovrin {

namespace {

// Qt 6.4 counts the items of a list view's accessible table from its model's top level, not
// from the folder the file dialog's list shows (its root index, which the dialog sets). A screen
// reader walking an open file dialog then asks for items of a folder that has none yet (read a
// moment later, or empty), and Qt warns once per item it cannot find:
// "QAccessibleTable::child: Invalid index at: 0 0" to "0 3", one per column of the file
// model. Nothing of ours makes that list or its model; that one warning is kept off the
// console while a file dialog is open, and every other message goes on as before.
const QLatin1StringView miscountedListItem("QAccessibleTable::child: Invalid index at: ");

QtMessageHandler passedOn = nullptr;

bool aFileDialogIsOpen()
{
    // Widgets are asked about on the GUI thread only; a message from another thread passes.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWidget* window) { return qobject_cast<const QFileDialog*>(window) && window->isVisible(); });
}

void leaveOutMiscountedListItems(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(miscountedListItem) && aFileDialogIsOpen())
        return;
    if (passedOn)
        passedOn(type, context, text);
}

void leaveOutMiscountedListItemsOnce()
{
    static const bool installed = [] {
        passedOn = qInstallMessageHandler(leaveOutMiscountedListItems);
        return true;
    }();
    (void)installed;
}

// The answer of one dialog, given once. An awaited signal resumes its coroutine on a later
// turn of the event loop, when the dialog may be gone: the choice travels in the signal.
class Answer : public QObject {
    Q_OBJECT
public:
    explicit Answer(QFileDialog* dialog)
    {
        connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
            const QStringList chosen = dialog->selectedFiles();
            dialog->deleteLater();
            give(result == QDialog::Accepted && !chosen.isEmpty() ? std::optional(chosen) : std::nullopt);
        });
        connect(dialog, &QObject::destroyed, this, [this] { give(std::nullopt); });
    }

Q_SIGNALS:
    void given(std::optional<QStringList> chosen);

private:
    void give(std::optional<QStringList> chosen)
    {
        if (m_given)
            return;
        m_given = true;
        Q_EMIT given(std::move(chosen));
    }

    bool m_given = false;
};

} // namespace

QCoro::Task<std::optional<QStringList>> FileDialog::ask(QFileDialog* dialog)
{
    leaveOutMiscountedListItemsOnce();
    Answer answer(dialog);
    // Over the window it asks for, inside the screen, as every sheet is.
    WindowPlacement::fitOver(dialog, dialog->sizeHint());
    dialog->open();
    std::optional<QStringList> chosen = co_await qCoro(&answer, &Answer::given);
    co_return chosen;
}

} // namespace ovrin

#include "FileDialog.moc"
