#include "document/OvrnFileManager.h"

#include "support/Files.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovrin;

TEST(OpenFailureAlert, WithoutTheArchiveLibraryAnyPackageSaysWhy)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Quarterly.ovrn"));
    Presentation presentation;
    presentation.id = QUuid::createUuid();
    presentation.title = QStringLiteral("Quarterly");
    OvrnFileManager::savePresentation(presentation, QUrl::fromLocalFile(package));

    // The library the program opens on first use, replaced on its search path by a file
    // that is no library, as on a machine where it is missing or broken.
    const QString libraries = folder.filePath(QStringLiteral("lib"));
    test::writeAll(libraries + QStringLiteral("/" OVRIN_LIBZIP_SONAME), {});
    const auto run = [&](bool withoutLibrary) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (withoutLibrary)
            environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries);
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(OVRIN_OPEN_FAILURE_PROBE), {package});
        EXPECT_TRUE(probe.waitForFinished(30000));
        return QString::fromUtf8(probe.readAllStandardOutput());
    };
    EXPECT_EQ(run(false), QStringLiteral("opened\n"));
    EXPECT_EQ(run(true), QStringLiteral("The presentation \u201cQuarterly.ovrn\u201d could not be opened.\n"
                                        "Ovrin cannot read any presentation on this computer: the archive library it "
                                        "reads them with (libzip) could not be loaded. Reinstall Ovrin, or install "
                                        "libzip, then try again.\n"));
}
