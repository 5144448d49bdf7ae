#include "theme/FontRegistry.h"
#include "theme/FontVariation.h"
#include "theme/SystemFont.h"

#include "support/Files.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

QString runProbe(const QString& resourcesFolder = {}, const QStringList& arguments = {})
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!resourcesFolder.isEmpty())
        environment.insert(QStringLiteral("OVRIN_RESOURCES_DIR"), resourcesFolder);
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(OVRIN_FONT_ORDER_PROBE), arguments);
    EXPECT_TRUE(probe.waitForFinished(30000));
    return QString::fromUtf8(probe.readAllStandardOutput());
}

QString drawnFamily(const QString& face) { return QFontInfo(*variableFont(face, 20, {})).family(); }

} // namespace

TEST(FontRegistrationTest, ARegistrationAfterQtListedItsFontsStillTakesEffect)
{
    // A program that asked Qt for fonts first gets the shipped faces all the same, whether it
    // registers late or only asks for a slide font.
    for (const QStringList& arguments : {QStringList(), QStringList{QStringLiteral("implicit")}}) {
        const QString output = runProbe({}, arguments);
        EXPECT_EQ(output, QStringLiteral("listed early: 0; registered: 1; slide font: Ovrin Inter; failure: none\n"))
            << output.toStdString();
    }
}

TEST(FontRegistrationTest, ARegistrationThatCannotTakeEffectFailsLoudly)
{
    QTemporaryDir empty;
    const QString output = runProbe(empty.path());
    EXPECT_TRUE(output.startsWith(QStringLiteral("[FontRegistry] The shipped fonts could not be registered from ")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("registered: 0; slide font: none; failure: The shipped fonts")))
        << output.toStdString();
}

TEST(FontRegistrationTest, TheShippedFontsSurviveQtListingItsFontsAgain)
{
    ASSERT_TRUE(FontRegistry::shared().ensureRegistered());
    EXPECT_FALSE(FontRegistry::shared().failure());
    EXPECT_EQ(drawnFamily(QStringLiteral("Inter-Regular")), QStringLiteral("Ovrin Inter"));
    // Adding or removing any application font makes Qt throw its list away and empty
    // fontconfig's application fonts; the shipped ones come back with the new list.
    const QString file = FontRegistry::shared().face(QStringLiteral("Lora-Regular"))->files.first();
    const int id = QFontDatabase::addApplicationFont(file);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(QFontDatabase::removeApplicationFont(id));
    EXPECT_TRUE(FontRegistry::shared().ensureRegistered());
    EXPECT_EQ(drawnFamily(QStringLiteral("Inter-Regular")), QStringLiteral("Ovrin Inter"));
    EXPECT_EQ(drawnFamily(QStringLiteral("Lora-Regular")), QStringLiteral("Ovrin Lora"));
    EXPECT_EQ(FontRegistry::shared().weights(*FontRegistry::shared().face(QStringLiteral("Inter-Regular"))).size(), 9);
}

TEST(FontRegistrationTest, TheSystemFontIsTheShippedInter)
{
    const QFont body = SystemFont::font(SystemFont::Style::body);
    EXPECT_EQ(QFontInfo(body).family(), QStringLiteral("Ovrin Inter"));
    EXPECT_EQ(body.pixelSize(), 13);
    const struct {
        SystemFont::Style style;
        int size;
        int weight;
    } cases[] = {
        {SystemFont::Style::largeTitle, 26, 400}, {SystemFont::Style::title, 22, 400},
        {SystemFont::Style::title2, 17, 400},     {SystemFont::Style::title3, 15, 400},
        {SystemFont::Style::headline, 13, 600},   {SystemFont::Style::body, 13, 400},
        {SystemFont::Style::callout, 12, 400},    {SystemFont::Style::subheadline, 11, 400},
        {SystemFont::Style::footnote, 10, 400},   {SystemFont::Style::caption, 10, 400},
    };
    for (const auto& c : cases) {
        const QFont font = SystemFont::font(c.style);
        EXPECT_EQ(font.pixelSize(), c.size);
        EXPECT_EQ(font.weight(), c.weight);
    }
    EXPECT_EQ(QFontInfo(SystemFont::font(12, QFont::Normal, SystemFont::Design::monospaced)).family(),
              QStringLiteral("Ovrin JetBrains Mono"));
    EXPECT_EQ(QFontInfo(SystemFont::font(12, QFont::Normal, SystemFont::Design::rounded)).family(),
              QStringLiteral("Ovrin Nunito"));
    EXPECT_EQ(QFontInfo(SystemFont::font(14, QFont::Medium)).weight(), QFont::Medium);
}
