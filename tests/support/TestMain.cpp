#include "theme/FontRegistry.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs inside a QApplication (offscreen unless told otherwise),
// so timers, signals, coroutines and widgets work as in the application. The shipped fonts
// are registered first, as the application does, so no test depends on which asks first.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ovrin::FontRegistry::shared().ensureRegistered();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OvrinTests"));
    QApplication::setOrganizationName(QStringLiteral("Ovrin"));
    ovrin::FontRegistry::shared().ensureRegistered();
    return RUN_ALL_TESTS();
}
