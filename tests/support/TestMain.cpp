#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs inside a QApplication (offscreen unless told otherwise),
// so timers, signals, coroutines and widgets work as in the application.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OvrinTests"));
    QApplication::setOrganizationName(QStringLiteral("Ovrin"));
    return RUN_ALL_TESTS();
}
