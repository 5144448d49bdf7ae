#include "platform/FileReveal.h"

#include "support/Await.h"
#include "support/ScriptedPrompter.h"
#include "support/StandInOpener.h"
#include "support/StandardError.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace ovrin;

// A desktop without a file manager (no FileManager1 on the session bus, and an xdg-open that
// ends as xdg-open does when nothing opens folders): the reveal fails, and the person is shown
// where the file is, with its path to copy. A desktop whose opener takes the folder shows it
// and says nothing. Whatever the opener prints stays off the console.
TEST(FileRevealTest, AFolderNobodyOpensIsToldWithThePath)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Talks Q3")));
    const QString folder = home.filePath(QStringLiteral("Talks Q3"));
    const QString file = folder + QStringLiteral("/\u00dcber Talk.ovrn");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();

    const struct {
        const char* opener; // the stand-in xdg-open's last line; none when null
        bool told;
    } cases[] = {
        {"echo 'xdg-open: no method available' >&2; exit 3", true},
        {"echo 'gio: some warning' >&2; exit 0", false},
        {nullptr, true},
    };
    test::StandInOpener opener;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener ? c.opener : "(no opener)");
        opener.setEnding(c.opener);
        QGuiApplication::clipboard()->clear();
        test::ScriptedPrompter prompter({0});
        ScopedShared<Prompter> installed(prompter);
        const QByteArray console = test::standardErrorDuring([&] { test::await(FileReveal::revealOrTell(file)); });
        EXPECT_EQ(console, QByteArray()) << "nothing on the program's standard error";
        if (c.opener) {
            const std::optional<QByteArray> opened = opener.opened();
            ASSERT_TRUE(opened) << "the opener was asked";
            EXPECT_EQ(QUrl::fromEncoded(*opened), QUrl::fromLocalFile(folder)) << "for the file's folder";
        }
        ASSERT_EQ(prompter.asked.size(), c.told ? 1 : 0);
        if (!c.told) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
            continue;
        }
        const Alert& alert = prompter.asked[0];
        EXPECT_EQ(alert.message, QStringLiteral("The file couldn't be shown."));
        EXPECT_EQ(alert.informativeText, QStringLiteral("No file manager on this computer shows it. Its path is in the details."));
        EXPECT_EQ(alert.detailedText, file) << "the path as it stands, to select and copy";
        EXPECT_EQ(alert.buttons, QStringList({QStringLiteral("Copy Path"), QStringLiteral("OK")}));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), file) << "Copy Path copies the file's path";
    }
}
