#include "platform/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a copy of the probe placed at `binary` and gives what it printed, on its standard output
// and standard error, in order.
QStringList probeAt(const QString& binary, const QProcessEnvironment& environment)
{
    QDir().mkpath(QFileInfo(binary).absolutePath());
    QFile::remove(binary);
    EXPECT_TRUE(QFile::copy(QStringLiteral(OVRIN_RESOURCES_PROBE), binary));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(binary, {});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(ResourcesTest, TheResourcesAreFoundRelativeToTheBinaryOnlyUnlessTheEnvironmentNamesOthers)
{
    QTemporaryDir temporary;
    const QString prefix = QDir(temporary.path()).canonicalPath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("OVRIN_RESOURCES_DIR"));
    // Where they were found is a routine line, read here.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ovrin.platform.debug=true"));
    environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    const QString installed = prefix + QStringLiteral("/share/ovrin");
    const QString program = prefix + QStringLiteral("/bin/ovrin");

    // Nowhere: the folder where they belong is named as missing, never another tree's, in a
    // warning with its category, as Qt prints warnings.
    EXPECT_EQ(probeAt(program, environment),
              QStringList({"ovrin.platform: [Resources] No resources at " + installed + ": symbols, fonts and sounds are missing",
                           installed, installed}));

    // Installed: share/ovrin under the same prefix, also before the application object exists.
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_EQ(probeAt(program, environment), QStringList({"[Resources] From " + installed, installed, installed}));
    // A test or benchmark of the build tree, deeper down, finds the same.
    EXPECT_EQ(probeAt(prefix + QStringLiteral("/tests/platform/probe"), environment),
              QStringList({"[Resources] From " + installed, installed, installed}));

    // The environment wins.
    environment.insert(QStringLiteral("OVRIN_RESOURCES_DIR"), QStringLiteral("/elsewhere/resources"));
    EXPECT_EQ(probeAt(program, environment).mid(1), QStringList({"/elsewhere/resources", "/elsewhere/resources"}));
}
