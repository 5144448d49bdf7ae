#include "theme/FontRegistry.h"

#include <QApplication>
#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>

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
    ::testing::InitGoogleTest(&argc, argv);
    ovrin::FontRegistry::shared().ensureRegistered();
    int result = 0;
    {
        QApplication app(argc, argv);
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
