#include "Desktop.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ovrin::journeys {

namespace {

// The size of the screen DISPLAY names, as its server reports it: "1024x600".
std::string screenOfDisplay()
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    info.waitForFinished(30000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    auto number = [&text](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(\\d+)")).match(text).captured(1).toInt();
    };
    return std::to_string(number("Width")) + 'x' + std::to_string(number("Height"));
}

} // namespace

// A journey that moves to another screen reaches its new server, never the number its earlier
// server had, which a journey beside it may have taken meanwhile.
TEST(DesktopTest, AMoveToAnotherScreenReachesItsOwnServer)
{
    const QString work = qEnvironmentVariable("OVRIN_PRIVATE_SESSION");
    ASSERT_FALSE(work.isEmpty()) << "journeys run inside tests/support/private-session.sh";
    const QString journey = work + QStringLiteral("/journey");
    const QString beside = work + QStringLiteral("/beside");
    ASSERT_TRUE(QDir().mkpath(journey) && QDir().mkpath(beside));

    auto desktop = std::make_unique<Desktop>(journey, journey, QSize(800, 600));
    ASSERT_TRUE(desktop->error().isEmpty()) << qPrintable(desktop->error());
    desktop.reset();
    // The journey beside starts its server now, likely on the number just freed.
    const Desktop other(beside, beside, QSize(640, 480));
    ASSERT_TRUE(other.error().isEmpty()) << qPrintable(other.error());
    const QByteArray otherDisplay = qgetenv("DISPLAY");

    desktop = std::make_unique<Desktop>(journey, journey, QSize(1024, 600));
    ASSERT_TRUE(desktop->error().isEmpty()) << qPrintable(desktop->error());
    EXPECT_NE(qgetenv("DISPLAY"), otherDisplay);
    EXPECT_EQ(screenOfDisplay(), "1024x600");
}

} // namespace ovrin::journeys
