#include "platform/ConsoleMessages.h"
#include "platform/OpenFilesLimit.h"
#include "theme/FontRegistry.h"

#include <QApplication>
#include <QMutex>
#include <QThreadPool>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>

#ifndef __SANITIZE_ADDRESS__
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>
#endif

namespace {

// Qt's warnings of misused painters, layouts, connections and widgets: each one is a fault,
// so it fails the test that caused it. What Qt's offscreen platform says it cannot do
// ("This plugin does not support raise()") and other notes of the platform are no fault of
// the code under test and pass.
const QStringList& faultPrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("QPainter::"),      QStringLiteral("QPaintDevice"),     QStringLiteral("QBackingStore::"),
        QStringLiteral("QWidget:"),        QStringLiteral("QLayout"),          QStringLiteral("QBoxLayout"),
        QStringLiteral("QGridLayout"),     QStringLiteral("QFormLayout"),      QStringLiteral("QStackedLayout"),
        QStringLiteral("QObject:"),        QStringLiteral("QMetaObject::"),    QStringLiteral("QMetaProperty::"),
        QStringLiteral("QTimer"),          QStringLiteral("QSocketNotifier"),  QStringLiteral("QPixmap::"),
        QStringLiteral("QImage::"),        QStringLiteral("QFont::"),          QStringLiteral("QTextCursor::"),
        QStringLiteral("QPropertyAnimation"), QStringLiteral("QString::arg"),
    };
    return prefixes;
}

bool isFault(QtMsgType type, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    for (const QString& prefix : faultPrefixes()) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

QtMessageHandler printing = nullptr;
QMutex faultsOutsideTests;
QStringList outsideTests;

// Printed as always; a fault also fails the running test, or the run when no test runs.
void judgeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The offscreen platform has no window manager to hand a window's size limits or its raising
    // to, and says so of itself each time; the desktop's platforms take them.
    if ((text == QLatin1String("This plugin does not support propagateSizeHints()")
         || text == QLatin1String("This plugin does not support raise()"))
        && QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    printing(type, context, text);
    if (!isFault(type, text))
        return;
    if (::testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << "Qt warned: " << text.toStdString();
        return;
    }
    QMutexLocker lock(&faultsOutsideTests);
    outsideTests.append(text);
}

#ifndef __SANITIZE_ADDRESS__
// A test that crashes says where: the test's name and the calls that led there, on standard
// error, before the process ends as the signal would end it. (The sanitizer build prints its
// own report.)
char runningTest[512] = "no test";

class NamingRunningTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::snprintf(runningTest, sizeof runningTest, "%s.%s", info.test_suite_name(), info.name());
    }
};

void write(const char* text) { [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, std::strlen(text)); }

void tellCrash(int signal)
{
    write("\nCrashed in ");
    write(runningTest);
    write(": ");
    write(strsignal(signal));
    write("\n");
    void* calls[64];
    backtrace_symbols_fd(calls, backtrace(calls, 64), STDERR_FILENO);
    std::raise(signal);
}

void tellCrashes()
{
    // The first backtrace loads what it needs; done here, not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    // Its own stack, so that a stack overflow is told too.
    static char stack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof stack;
    sigaltstack(&alternate, nullptr);
    struct sigaction action{};
    action.sa_handler = tellCrash;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NamingRunningTest);
}
#endif

} // namespace

#ifdef __SANITIZE_ADDRESS__
// What UndefinedBehaviorSanitizer does on a report where it cannot read UBSAN_OPTIONS (it reads them
// only at its first report, from a file, which a process with no descriptor left cannot open): it
// stops the test there too, as the sanitizer preset's options say.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
#endif

// Every test binary runs inside a QApplication (offscreen unless told otherwise),
// so timers, signals, coroutines and widgets work as in the application. The shipped fonts
// are registered first, as the application does, so no test depends on which asks first.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    printing = qInstallMessageHandler(judgeMessage);
    // Above the judge, the application's own handler, as in the application.
    ovrin::ConsoleMessages::install();
    ::testing::InitGoogleTest(&argc, argv);
#ifndef __SANITIZE_ADDRESS__
    tellCrashes();
#endif
    ovrin::FontRegistry::shared().ensureRegistered();
    int result = 0;
    {
        QApplication app(argc, argv);
        // As in the application.
        ovrin::raiseOpenFilesLimit();
        ovrin::keepThreads(*QThreadPool::globalInstance(), QThreadPool::globalInstance()->maxThreadCount());
        QApplication::setApplicationName(QStringLiteral("OvrinTests"));
        QApplication::setOrganizationName(QStringLiteral("Ovrin"));
        ovrin::FontRegistry::shared().ensureRegistered();
        result = RUN_ALL_TESTS();
    }
    QMutexLocker lock(&faultsOutsideTests);
    for (const QString& text : std::as_const(outsideTests))
        std::cerr << "Qt warned outside any test: " << text.toStdString() << '\n';
    return outsideTests.isEmpty() ? result : 1;
}
