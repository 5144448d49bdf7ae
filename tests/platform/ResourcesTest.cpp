#include "platform/Resources.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs a copy of the probe placed in `prefix`/bin and gives what it printed.
QStringList probeIn(const QString& prefix, const QProcessEnvironment& environment)
{
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    const QString probe = prefix + QStringLiteral("/bin/ovrin");
    QFile::remove(probe);
    EXPECT_TRUE(QFile::copy(QStringLiteral(OVRIN_RESOURCES_PROBE), probe));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(probe, {});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(ResourcesTest, AnInstalledBinaryFindsItsOwnResourcesUnlessTheEnvironmentNamesOthers)
{
    QTemporaryDir prefix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("OVRIN_RESOURCES_DIR"));

    // Not installed: the resources of the source tree it was built from.
    const QString sourceTree = ovrin::Resources::folder();
    EXPECT_EQ(probeIn(prefix.path(), environment), QStringList({sourceTree, sourceTree}));

    // Installed: share/ovrin under the same prefix, also before the application object exists.
    const QString installed = QDir(prefix.path()).canonicalPath() + QStringLiteral("/share/ovrin");
    ASSERT_TRUE(QDir().mkpath(installed));
    EXPECT_EQ(probeIn(prefix.path(), environment), QStringList({installed, installed}));

    // The environment wins over both.
    environment.insert(QStringLiteral("OVRIN_RESOURCES_DIR"), QStringLiteral("/elsewhere/resources"));
    EXPECT_EQ(probeIn(prefix.path(), environment), QStringList({"/elsewhere/resources", "/elsewhere/resources"}));
}
