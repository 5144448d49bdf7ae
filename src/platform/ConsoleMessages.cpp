#include "platform/ConsoleMessages.h"

#include "platform/Log.h"

#include <QApplication>
#include <QFileDialog>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace ovrin {

namespace {

// Qt 6.4 counts the items of a list view's accessible table from its model's top level, not
// from the folder the file dialog's list shows (its root index, which the dialog sets). A screen
// reader walking an open file dialog then asks for items of a folder that has none yet (read a
// moment later, or empty), and Qt warns once per item it cannot find:
// "QAccessibleTable::child: Invalid index at: 0 0" to "0 3", one per column of the file
// model. Nothing of ours makes that list or its model: that one warning is kept off the console
// while a file dialog is open.
const QLatin1StringView miscountedListItem("QAccessibleTable::child: Invalid index at: ");

// Qt looks in the user's runtime folder for a sandbox's mark as it makes the application, and
// says when $XDG_RUNTIME_DIR names no folder of the user's own with mode 0700 ("QStandardPaths:
// XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", "... is not owned by UID 0, but
// ..."). Ovrin asks for no runtime folder of Qt's: it judges $XDG_RUNTIME_DIR itself, goes on
// with the cache folder and says so where that matters (AppPaths::instanceFolders), so these lines
// tell the person nothing to do.
const QLatin1StringView runtimeFolderLines[] = {
    QLatin1StringView("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "),
    QLatin1StringView("QStandardPaths: runtime directory "),
    QLatin1StringView("QStandardPaths: wrong permissions on runtime directory "),
    QLatin1StringView("QStandardPaths: error creating runtime directory "),
    QLatin1StringView("QStandardPaths: error obtaining permissions of runtime directory "),
};

bool aFileDialogIsOpen()
{
    // Widgets are asked about on the GUI thread only; a message from another thread passes.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<const QApplication*>(application) || QThread::currentThread() != application->thread())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWidget* window) { return qobject_cast<const QFileDialog*>(window) && window->isVisible(); });
}

QtMessageHandler passedOn = nullptr;

// The program's own routine and specified lines are its log on standard output, as they stand: a
// line read by a person or a script carries no prefix of Qt's.
void writeOwnLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\n');
    // One write per line so lines from different threads never interleave.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Its own warnings go where Qt's do, on standard error with their category (and whatever
    // else QT_MESSAGE_PATTERN asks for), as every Qt program's.
    if (isOwnLogCategory(context.category) && (type == QtDebugMsg || type == QtInfoMsg)) {
        writeOwnLine(text);
        return;
    }
    if (ConsoleMessages::shown(type, text) && passedOn)
        passedOn(type, context, text);
}

} // namespace

bool ConsoleMessages::shown(QtMsgType type, const QString& text)
{
    if (type != QtWarningMsg)
        return true;
    if (std::any_of(std::cbegin(runtimeFolderLines), std::cend(runtimeFolderLines),
                    [&text](QLatin1StringView line) { return text.startsWith(line); }))
        return false;
    return !(text.startsWith(miscountedListItem) && aFileDialogIsOpen());
}

void ConsoleMessages::install()
{
    static const bool installed = [] {
        passedOn = qInstallMessageHandler(handle);
        return true;
    }();
    (void)installed;
}

} // namespace ovrin
