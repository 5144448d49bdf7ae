#include "platform/Log.h"

#include "support/CapturedOutput.h"

#include <gtest/gtest.h>

TEST(Log, WritesTheLineAsItStands)
{
    ovrin::test::CapturedOutput output;
    ovrin::logLine(QStringLiteral("AUTOSAVE: Interval is set to 30"));
    ovrin::logLine(QStringLiteral("[RecentFilesManager] Caf\u00e9"));
    EXPECT_EQ(output.lines(), (QStringList{QStringLiteral("AUTOSAVE: Interval is set to 30"),
                                           QStringLiteral("[RecentFilesManager] Caf\u00e9")}));
}
