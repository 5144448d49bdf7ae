#include "theme/FontRegistry.h"
#include "theme/FontVariation.h"
#include "theme/SystemFont.h"
#include "theme/VariableFont.h"

#include "support/Files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace ovrin;

namespace {

std::unique_ptr<QProcess> startProbe(const QString& resourcesFolder, const QStringList& arguments, const QString& cacheFolder)
{
    auto probe = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!resourcesFolder.isEmpty())
        environment.insert(QStringLiteral("OVRIN_RESOURCES_DIR"), resourcesFolder);
    if (!cacheFolder.isEmpty())
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    // The registry's routine notes (a folder of links made again) are read too.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ovrin.theme.debug=true"));
    // Its warnings, on standard error with their category as Qt prints them, are read in their
    // place among its lines.
    environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    probe->setProcessEnvironment(environment);
    probe->setProcessChannelMode(QProcess::MergedChannels);
    probe->start(QStringLiteral(OVRIN_FONT_ORDER_PROBE), arguments);
    return probe;
}

QString outputOf(QProcess& probe)
{
    EXPECT_TRUE(probe.waitForFinished(60000));
    return QString::fromUtf8(probe.readAllStandardOutput());
}

QString runProbe(const QString& resourcesFolder = {}, const QStringList& arguments = {}, const QString& cacheFolder = {})
{
    return outputOf(*startProbe(resourcesFolder, arguments, cacheFolder));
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
    EXPECT_TRUE(output.startsWith(QStringLiteral("ovrin.theme: [FontRegistry] The shipped fonts could not be registered from ")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("registered: 0; slide font: none; failure: The shipped fonts")))
        << output.toStdString();
}

TEST(FontRegistrationTest, EveryStartListsEveryShippedFaceWhateverTheFontCacheHolds)
{
    // The first start scans the shipped files into a cache in the user's cache folder; later
    // starts read it; a damaged cache is scanned again; without a cache folder every file is
    // scanned. Each lists every face, as it should be before any slide is drawn, with the
    // same weights.
    QTemporaryDir cache;
    const QString first = runProbe({}, {QStringLiteral("faces")}, cache.path());
    EXPECT_EQ(first.count(u'\n'), 2 * VariableFont::allCases().size());
    EXPECT_TRUE(first.contains(QStringLiteral("Inter-Regular: 100 200 300 400 500 600 700 800 900\n"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("PoppinsDevanagari-ThinItalic: 100 200 300 400 500 600 700 800 900\n"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral(": \n"))) << first.toStdString();

    QStringList caches;
    QDirIterator files(cache.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.contains(QStringLiteral(".cache-")))
            caches.append(file);
    }
    ASSERT_EQ(caches.size(), 1);
    const QDateTime written = QFileInfo(caches.first()).lastModified();
    EXPECT_EQ(runProbe({}, {QStringLiteral("faces")}, cache.path()), first);
    EXPECT_EQ(QFileInfo(caches.first()).lastModified(), written);

    QFile damaged(caches.first());
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.write(QByteArray(512, '\xff'));
    damaged.close();
    EXPECT_EQ(runProbe({}, {QStringLiteral("faces")}, cache.path()), first);

    const QString notAFolder = cache.filePath(QStringLiteral("file"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    EXPECT_EQ(runProbe({}, {QStringLiteral("faces")}, notAFolder), first);
}

TEST(FontRegistrationTest, ADamagedFolderOfLinksIsMadeAgainWithEveryFace)
{
    // The first start makes the folder of links in the user's cache; someone then removes a
    // link, points one nowhere, or at another file. Every later start finds every face.
    QTemporaryDir cache;
    const QString first = runProbe({}, {QStringLiteral("faces")}, cache.path());
    ASSERT_TRUE(first.contains(QStringLiteral("Inter-Italic: 100 200 300 400 500 600 700 800 900\n"))) << first.toStdString();
    QDirIterator found(cache.path(), {QStringLiteral("inter-latin-wght-italic.woff2")}, QDir::System | QDir::Files,
                       QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext());
    const QString link = found.next();
    const QString other = QFileInfo(link).dir().filePath(QStringLiteral("lora-latin-wght-italic.woff2"));

    const struct {
        const char* damage;
        std::function<bool()> make;
    } damages[] = {
        {"a link removed", [&] { return QFile::remove(link); }},
        {"a link that leads nowhere", [&] { return QFile::remove(link) && QFile::link(QStringLiteral("/nowhere/font.woff2"), link); }},
        {"a link to another file", [&] { return QFile::remove(link) && QFile::link(QFileInfo(other).symLinkTarget(), link); }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.damage);
        ASSERT_TRUE(damage.make());
        const QString output = runProbe({}, {QStringLiteral("faces")}, cache.path());
        QStringList faces = output.split(u'\n', Qt::SkipEmptyParts);
        const QStringList notes = faces.filter(QStringLiteral("[FontRegistry] "));
        for (const QString& note : notes)
            faces.removeOne(note);
        EXPECT_EQ(faces.join(u'\n') + u'\n', first);
        EXPECT_EQ(notes.size(), 1) << output.toStdString();
        EXPECT_TRUE(notes.value(0).contains(QStringLiteral("is made again"))) << output.toStdString();
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(FontRegistry::shared().face(QStringLiteral("Inter-Italic"))->files.first()).absoluteFilePath());
        // Made whole again: the next start has nothing to repair.
        EXPECT_EQ(runProbe({}, {QStringLiteral("faces")}, cache.path()), first);
    }
}

TEST(FontRegistrationTest, StartsAtOneMomentOnAnEmptyCacheEachListEveryFace)
{
    // Files opened together right after an upgrade: several starts find no folder of links and
    // make it at once. None may take away the folder another has just put in place, so each
    // lists every face, with nothing to repair. Repeated, as the starts' order varies.
    QTemporaryDir alone;
    const QString expected = runProbe({}, {QStringLiteral("faces")}, alone.path());
    ASSERT_EQ(expected.count(u'\n'), 2 * VariableFont::allCases().size());
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir cache;
        std::vector<std::unique_ptr<QProcess>> probes;
        for (int start = 0; start < 4; ++start)
            probes.push_back(startProbe({}, {QStringLiteral("faces")}, cache.path()));
        for (const auto& probe : probes)
            EXPECT_EQ(outputOf(*probe).toStdString(), expected.toStdString());
    }
}

TEST(FontRegistrationTest, EveryShippedFaceQtDoesNotListIsNamed)
{
    // The shipped files with Inter's italic ones missing: Inter is listed upright only.
    QTemporaryDir resources;
    const QString shipped = FontRegistry::fontsFolder();
    const QString packages = resources.filePath(QStringLiteral("fonts"));
    for (const QString& scope : {QStringLiteral("@fontsource-variable"), QStringLiteral("@fontsource")}) {
        QDir(packages).mkpath(scope);
        for (const QString& package : QDir(shipped + u'/' + scope).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString from = shipped + u'/' + scope + u'/' + package;
            const QString to = packages + u'/' + scope + u'/' + package;
            if (package != QStringLiteral("inter")) {
                ASSERT_TRUE(QFile::link(from, to));
                continue;
            }
            QDir(to).mkpath(QStringLiteral("files"));
            for (const QString& file : QDir(from + QStringLiteral("/files")).entryList(QDir::Files)) {
                if (!file.contains(QStringLiteral("italic"))) {
                    ASSERT_TRUE(QFile::link(from + QStringLiteral("/files/") + file, to + QStringLiteral("/files/") + file));
                }
            }
        }
    }
    QTemporaryDir cache;
    const QString output = runProbe(resources.path(), {QStringLiteral("faces")}, cache.path());
    const QStringList notes = output.split(u'\n').filter(QStringLiteral("[FontRegistry] "));
    EXPECT_EQ(notes, QStringList{QStringLiteral("ovrin.theme: [FontRegistry] The shipped face Inter-Italic is missing; its text would be "
                                                "drawn in another face.")})
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Inter-Regular: 100 200 300 400 500 600 700 800 900\n"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Inter-Italic: \n"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Lora-Italic: 400 500 600 700\n"))) << output.toStdString();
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
