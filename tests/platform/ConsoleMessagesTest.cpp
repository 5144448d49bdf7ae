#include "platform/ConsoleMessages.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace ovrin;

namespace {

QList<std::pair<QtMsgType, QString>> g_messages;

void keep(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    g_messages.append({type, text});
}

} // namespace

// Qt looks in the runtime folder as it makes the application: when $XDG_RUNTIME_DIR names no folder
// of the user's own with mode 0700, what it says of it never reaches the console.
TEST(ConsoleMessages, QtsLinesAboutAnUnusableRuntimeFolderAreNotShown)
{
    QTemporaryDir home;
    // Where Qt makes its stand-in folder when the variable is not set.
    const test::ScopedVariable temporary("TMPDIR", QFile::encodeName(home.path()));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    const struct {
        const char* what;
        QByteArray variable;
        std::function<bool()> make;
        bool said;
    } cases[] = {
        {"unset", {}, [] { return true; }, true},
        {"open to others", QFile::encodeName(runtime), [&] { return QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 0755) == 0; }, true},
        {"a file", QFile::encodeName(runtime), [&] { QFile file(runtime); return file.open(QIODevice::WriteOnly); }, true},
        {"the user's own", QFile::encodeName(runtime), [&] { return QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 0700) == 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(runtime);
        QDir(runtime).removeRecursively();
        ASSERT_TRUE(c.make());
        const test::ScopedVariable variable("XDG_RUNTIME_DIR", c.variable);
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        (void)QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        qInstallMessageHandler(previous);
        EXPECT_EQ(!g_messages.isEmpty(), c.said);
        for (const auto& [type, text] : std::as_const(g_messages))
            EXPECT_FALSE(ConsoleMessages::shown(type, text)) << text.toStdString();
    }
}
