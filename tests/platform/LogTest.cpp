#include "platform/Log.h"

#include "support/CapturedOutput.h"
#include "support/OwnProcess.h"

#include <gtest/gtest.h>

using namespace ovrin;

// The program's own lines reach standard output as they stand: no prefix of Qt's, no quotes.
TEST(Log, WritesTheLineAsItStands)
{
    test::CapturedOutput output;
    qCDebug(logDocument).noquote() << QStringLiteral("AUTOSAVE: Interval is set to 30");
    qCWarning(logDocument).noquote() << QStringLiteral("[RecentFilesManager] Caf\u00e9");
    EXPECT_EQ(output.lines(), (QStringList{QStringLiteral("AUTOSAVE: Interval is set to 30"),
                                           QStringLiteral("[RecentFilesManager] Caf\u00e9")}));
}

// Without rules of the person's own, a warning shows and a routine line does not, in every area.
TEST(Log, WarningsShowAndDebugLinesDoNotByDefault)
{
    constexpr char child[] = "OVRIN_TEST_LOG_DEFAULTS";
    if (qEnvironmentVariableIsSet(child)) {
        test::CapturedOutput output(test::CapturedOutput::DebugLines::asConfigured);
        for (const auto category : {logApp, logDocument, logEditor, logDirector, logLocalbackend}) {
            qCDebug(category).noquote() << QStringLiteral("routine in ") + QLatin1String(category().categoryName());
            qCWarning(category).noquote() << QStringLiteral("failure in ") + QLatin1String(category().categoryName());
        }
        EXPECT_EQ(output.lines(), (QStringList{QStringLiteral("failure in ovrin.app"), QStringLiteral("failure in ovrin.document"),
                                               QStringLiteral("failure in ovrin.editor"), QStringLiteral("failure in ovrin.director"),
                                               QStringLiteral("failure in ovrin.localbackend")}));
        return;
    }
    const QByteArray saved = qgetenv("QT_LOGGING_RULES");
    const bool wasSet = qEnvironmentVariableIsSet("QT_LOGGING_RULES");
    qunsetenv("QT_LOGGING_RULES");
    EXPECT_EQ(test::runTestAgain(child, QStringLiteral("1"), QStringLiteral("without rules")), 0);
    if (wasSet)
        qputenv("QT_LOGGING_RULES", saved);
}
