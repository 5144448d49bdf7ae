// Hostile input shown: each file opens in its editor window and shows its first slide (a package of
// pictures is exported to PDF too), or is refused with its reason, or is listed among the
// launcher's cards, and each theme library in the settings shows on the Themes page, in a child
// process of this test program held to a bound on what it may grow by and on how long the GUI
// thread may be kept from its events at a stretch.
#include "../app/DelegateFixture.h"

#include "main/EditorScreenRegistration.h"

#include "document/OvrnFileManager.h"
#include "document/RecentFilesManager.h"
#include "launcher/PresentationsView.h"
#include "platform/Defaults.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "render/DecodedPictureCache.h"
#include "render/SlidePictureCache.h"
#include "support/Files.h"
#include "support/HeifPictures.h"
#include "support/LargePictures.h"
#include "support/PackageEdits.h"
#include "support/PictureHeaders.h"
#include "support/ProcessMemory.h"
#include "support/ScriptedPrompter.h"
#include "support/Slowness.h"
#include "support/UncheckedPackage.h"
#include "theme/PredefinedThemes.h"
#include "themes/ResourcesThemesView.h"
#include "themes/OldThemeLibrary.h"
#include "themes/ThemeStorageManager.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <iostream>

using namespace ovrin;
using namespace ovrin::test;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

// What showing one of these may add to what the process held before: a few hundred MiB,
// far below what the pictures would take decoded at their full size.
constexpr qint64 kMemoryBound = ProcessMemory::allowing(400 * kMiB);
// The longest the GUI thread may go without its events, on a busy machine and under the
// sanitizers: the files below kept it for tens of seconds or minutes.
constexpr qint64 kLongestStretchMs = 8000;
// A start with an old theme library in the settings keeps it about a second at most (some 0.85 s
// seen), with room for a machine busy with other work.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 kThemesStretchMs = 6000;
#else
constexpr qint64 kThemesStretchMs = 4000;
#endif
// How long one file may take to open and show in all (its export as long again).
constexpr int kRowSeconds = 120;

const QString kSlide = QStringLiteral("slides/slide_001.json");

// A presentation of one slide with one text, written as the program writes it.
void writeBase(const QString& path)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Hostile");
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::hardQuestion);
    block.slides = {Slide(QUuid::createUuid(), {ContentBlock(textBlock(QStringLiteral("Quiet"), BlockType::h1))})};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {block}}};
    OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(path));
}

// The base package whose slide shows `count` copies of one picture.
void writeShowing(const QString& path, const QByteArray& picture, const QString& extension, int count)
{
    writeBase(path);
    QStringList names;
    QList<std::pair<QString, QByteArray>> added;
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("p%1.%2").arg(i).arg(extension));
        added.append({QStringLiteral("images/") + names.last(), picture});
    }
    rewritePackage(path, [&](const QString& name, const QByteArray& bytes) {
        return name == kSlide ? withImageBlocks(bytes, names) : bytes;
    }, added);
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A photograph's worth of pixels: a gradient JPEG of the side given.
QByteArray largeJpeg(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x + y) & 0xff);
    }
    return encoded(image, "JPEG", 60);
}

// A palette PNG of one colour: millions of pixels in a few kilobytes.
QByteArray palettePng(int side)
{
    QImage image(side, side, QImage::Format_Indexed8);
    image.setColorTable({qRgb(20, 90, 140)});
    image.fill(0);
    return encoded(image, "PNG");
}

// The theme with numbers no slide can be drawn with.
QByteArray themeOutOfRange(const QByteArray& record)
{
    QJsonObject theme = QJsonDocument::fromJson(record).object();
    theme.insert(QStringLiteral("backgroundColor"), QJsonObject{{QStringLiteral("red"), 1e308},
                                                                {QStringLiteral("green"), -1},
                                                                {QStringLiteral("blue"), 0.5}});
    theme.insert(QStringLiteral("contentMargins"), 1e9);
    theme.insert(QStringLiteral("elementSpacing"), -1e9);
    QJsonArray styles = theme.value(QStringLiteral("textStyles")).toArray();
    const double sizes[] = {1e6, -50, 1e308};
    for (qsizetype i = 1, n = 0; i < styles.size(); i += 2, ++n) {
        QJsonObject style = styles.at(i).toObject();
        style.insert(QStringLiteral("fontSize"), sizes[n % 3]);
        styles.replace(i, style);
    }
    theme.insert(QStringLiteral("textStyles"), styles);
    return json::pretty(theme);
}

// An arc of `sections` sections of one story block each, `slides` one-title slides in the first
// block, the first slide with `blocks` text blocks, written without the writer's limits.
void writeArc(const QString& path, int sections, int slides, int blocks)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Large");
    for (int i = 0; i < sections; ++i) {
        StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
        block.id = QUuid::createUuid();
        p.arc.sections.append(StorySection{QUuid::createUuid(), StorySectionType::core, {block}});
    }
    QList<Slide>& shown = p.arc.sections[0].blocks[0].slides;
    for (int i = 0; i < slides; ++i)
        shown.append(Slide(QUuid::createUuid(), {ContentBlock(textBlock(QStringLiteral("Slide %1").arg(i + 1), BlockType::h1))}));
    for (int i = 1; i < blocks; ++i)
        shown[0].blocks.append(ContentBlock(textBlock(QStringLiteral("Point %1").arg(i + 1))));
    writeUncheckedPackage(p, path);
}

// A library of stored themes, as the settings of earlier versions hold it: `count` themes (the last
// with the first one's id when `sharedId`), and one more named by `longName` bytes when given.
QByteArray themeLibrary(int count, qsizetype longName = 0, bool sharedId = false)
{
    QJsonArray array;
    const QList<PredefinedThemes> themes = PredefinedThemes::allCases();
    QUuid first;
    for (int i = 0; i < count; ++i) {
        const QUuid id = sharedId && i == count - 1 ? first : QUuid::createUuid();
        if (i == 0)
            first = id;
        array.append(CustomThemeEntry{id, QStringLiteral("Theme %1").arg(i + 1), themes[i % themes.size()].theme(),
                                      700000000.0 + i, 700000000.0 + i}
                         .toJson());
    }
    const QByteArray placeholder("named-at-length");
    if (longName > 0)
        array.append(CustomThemeEntry{QUuid::createUuid(), QString::fromLatin1(placeholder), Theme::defaultTheme(),
                                      700000000.0, 800000000.0}
                         .toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact).replace(placeholder, QByteArray(longName, 'a'));
}

struct Row {
    const char* what;
    // Writes the file at the path (or none, where this machine cannot make it).
    std::function<void(const QString& path)> write;
    // The alert's reason; none: it opens and shows its slide.
    QString refusal = {};
    // Whether the open keeps less than the file holds, and the window says so.
    bool cut = false;
    // What else is done with it once shown: a PDF exported of it, or (in place of the open) its
    // copies listed as recent presentations whose stored thumbnails are the ones given.
    enum class Then { nothing, exportPdf, listWithThumbnails };
    Then then = Then::nothing;
    // For the bytes of a theme library in the settings rather than a file to open: what the
    // Themes page says it held back, and how many of the stored themes it shows.
    QString themesNote = {};
    int themesShown = 0;
    // How many theme files the move out of the settings makes: one for each stored theme.
    int themeFiles = 0;
};

// Stored thumbnails no program of ours wrote: pictures of many pixels in a few kilobytes, slow
// text, and headers that declare more than may be decoded.
QList<QByteArray> hostileThumbnails();

// A HEIF grid whose 3,600 tiles all name one small tile: 30720 x 30720 pixels declared in a few
// kilobytes. Empty where no HEIC encoder is installed.
QByteArray heifGridOfAHugeSize()
{
    QImage tile(512, 512, QImage::Format_RGB32);
    tile.fill(Qt::darkCyan);
    QTemporaryDir folder;
    const QString path = writeHeic(tile, folder.filePath(QStringLiteral("tile.heic")));
    return path.isEmpty() ? QByteArray() : heifGrid(readAll(path), 512, 60, 60);
}

QList<QByteArray> hostileThumbnails()
{
    QList<QByteArray> thumbnails;
    for (int i = 0; i < 3; ++i)
        thumbnails.append(palettePng(5600));
    for (int i = 0; i < 3; ++i)
        thumbnails.append(pngWithText(QSize(200, 150), 50, 4 * kMiB));
    for (int i = 0; i < 2; ++i)
        thumbnails.append(jpegOfManyScans(5792, 3528));
    for (int i = 0; i < 2; ++i)
        thumbnails.append(pngDeclaring(QSize(60000, 60000)));
    return thumbnails;
}

constexpr Row::Then kExported = Row::Then::exportPdf;

const Row kRows[] = {
    {"a HEIF grid of 30720 x 30720 pixels in a few kilobytes, with a PDF export",
     [](const QString& path) {
         // Left out where no HEIC encoder is installed to make it.
         const QByteArray grid = heifGridOfAHugeSize();
         if (!grid.isEmpty())
             writeShowing(path, grid, QStringLiteral("heic"), 2);
     },
     {}, false, kExported},
    {"eight JPEGs of 5790 x 5790 shown small, with a PDF export",
     [](const QString& path) { writeShowing(path, largeJpeg(5790), QStringLiteral("jpg"), 8); }, {}, false, kExported},
    {"twenty palette PNGs of 5600 x 5600 in a few kilobytes, with a PDF export",
     [](const QString& path) { writeShowing(path, palettePng(5600), QStringLiteral("png"), 20); }, {}, false, kExported},
    {"ten PNGs of 200 x 150 with 50 text chunks inflating to 4 MiB each, with a PDF export",
     [](const QString& path) { writeShowing(path, pngWithText(QSize(200, 150), 50, 4 * kMiB), QStringLiteral("png"), 10); },
     {}, false, kExported},
    {"eight progressive CMYK JPEGs of 5792 x 5792 in 3,528 scans, with a PDF export",
     [](const QString& path) { writeShowing(path, jpegOfManyScans(5792, 3528), QStringLiteral("jpg"), 8); }, {}, false,
     kExported},
    {"a PNG that declares more pixels than may be decoded, with a PDF export",
     [](const QString& path) { writeShowing(path, pngDeclaring(QSize(60000, 60000)), QStringLiteral("png"), 3); }, {},
     false, kExported},
    {"ten hostile stored thumbnails of recent presentations", &writeBase, {}, false, Row::Then::listWithThumbnails},
    {"a theme of numbers past what can be drawn",
     [](const QString& path) {
         writeBase(path);
         rewritePackage(path, [](const QString& name, const QByteArray& bytes) {
             return name == QStringLiteral("theme.json") ? themeOutOfRange(bytes) : bytes;
         });
     }},
    {"10,000 sections of one story block each", [](const QString& path) { writeArc(path, 10000, 1, 1); }, {}, true},
    {"20,000 one-title slides", [](const QString& path) { writeArc(path, 1, 20000, 1); }, {}, true},
    {"20,000 small text blocks on one slide", [](const QString& path) { writeArc(path, 1, 1, 20000); }, {}, true},
    {"a theme library of 10,000 themes, two with one id, and one named by 16 MB",
     [](const QString& path) { writeAll(path, themeLibrary(10000, qsizetype(16) << 20, true)); }, {}, true,
     Row::Then::nothing,
     QStringLiteral("Showing the 500 most recently changed of your 10,000 themes. 1 theme is too large to show. "
                    "Themes not shown are kept in your themes folder as they are."),
     int(ThemeStorageManager::maximumListedThemes), 10001},
    {"a theme named by 64 MB beside two others",
     [](const QString& path) { writeAll(path, themeLibrary(2, qsizetype(64) << 20)); }, {}, true, Row::Then::nothing,
     QStringLiteral("1 theme is too large to show. Themes not shown are kept in your themes folder as they are."), 2,
     3},
    {"a pipe where the file should be",
     [](const QString& path) { EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); },
     QStringLiteral("It is not a file Ovrin can open.")},
};

class HostileInput : public DelegateFixture {
protected:
    // In the child: opens the file, shows its first slide and judges what came of it.
    void openAndShow(const Row& row, const QString& path)
    {
#ifndef __SANITIZE_ADDRESS__
        // A guard for the machine should a bound below fail by far (AddressSanitizer reserves
        // far more address space than any guard could allow).
        const rlimit guard{rlim_t(8) << 30, RLIM_INFINITY};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &guard), 0);
#endif

        // The settings of an earlier version, with the library beside another setting.
        const QString settingsPath = path + QStringLiteral(".settings/defaults.ini");
        const QString themesFolder = path + QStringLiteral(".themes");
        if (row.themesShown > 0) {
            QDir().mkpath(QFileInfo(settingsPath).path());
            Defaults old(settingsPath);
            old.setString(QStringLiteral("app.ovrin.backendURL"), QStringLiteral("https://example.org"));
            old.setData(OldThemeLibrary::key, readAll(path));
            // Tens of megabytes may take a busy machine longer than one write's wait.
            ASSERT_TRUE(QTest::qWaitFor([&] { return old.sync(); }, kRowSeconds * 1000));
        }
        registerEditorScreens();
        ScriptedPrompter prompter;
        ScopedShared<Prompter> installed(prompter);
        QElapsedTimer sinceLastEvent;
        qint64 longestStretch = 0;
        QTimer beat;
        beat.setInterval(10);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longestStretch = qMax(longestStretch, sinceLastEvent.restart());
        });
        if (row.then == Row::Then::listWithThumbnails) {
            listRecents(path, sinceLastEvent, beat, longestStretch);
            return;
        }
        ASSERT_TRUE(ProcessMemory::resetPeak());
        const qint64 before = ProcessMemory::resident();
        sinceLastEvent.start();
        beat.start();

        if (row.themesShown > 0) {
            // A start: the library leaves the settings, which are opened, and moves to files on
            // the store's worker while the launcher's Themes page is shown and drawn.
            OldThemeLibrary::setAside(settingsPath);
            const Defaults settings(settingsPath);
            ThemeStorageManager store(themesFolder);
            ScopedShared<ThemeStorageManager> installedStore(store);
            (void)store.moveOldLibrary(settingsPath);
            ResourcesThemesView page;
            page.resize(1000, 700);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            EXPECT_TRUE(QTest::qWaitFor([&] { return page.customThemes().size() == row.themesShown; },
                                        kRowSeconds * 1000));
            (void)page.grab();
            EXPECT_TRUE(page.libraryNote()->isVisible());
            EXPECT_EQ(page.libraryNote()->text(), row.themesNote);
            beat.stop();
            judge(before, longestStretch, kThemesStretchMs);
            // The settings are small again and keep the rest; every theme is in a file of its own.
            EXPECT_LT(QFileInfo(settingsPath).size(), 4 * 1024);
            EXPECT_EQ(settings.stringValue(QStringLiteral("app.ovrin.backendURL")), QStringLiteral("https://example.org"));
            EXPECT_FALSE(settings.contains(OldThemeLibrary::key));
            EXPECT_EQ(QDir(themesFolder).entryList(QDir::Files).size(), row.themeFiles);
            EXPECT_TRUE(OldThemeLibrary::setAsideFiles(settingsPath).isEmpty());
            return;
        }

        await(app->openDocument(QUrl::fromLocalFile(path)));
        if (!row.refusal.isEmpty()) {
            // The reason is worked out on a worker before the alert is shown.
            (void)QTest::qWaitFor([&] { return !prompter.asked.isEmpty(); }, kRowSeconds * 1000);
            ASSERT_EQ(prompter.asked.size(), 1);
            EXPECT_EQ(prompter.asked[0].informativeText, row.refusal);
            EXPECT_EQ(editorWindowCount(), 0);
            return;
        }
        EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.value(0).informativeText.toStdString();
        ASSERT_EQ(editorWindowCount(), 1);
        const PresentationDocument::Pointer document = openedDocument(QUrl::fromLocalFile(path));
        EXPECT_EQ(!document->leftOut().isEmpty(), row.cut) << document->leftOut().join(QStringLiteral("; ")).toStdString();
        auto* editor = qobject_cast<PresentationEditView*>(app->editorWindow(document->id()));
        ASSERT_TRUE(editor);
        if (editor->editorMode() != EditorMode::slides)
            editor->switchEditorMode();
        // Shown and drawn, then again once the work it started has come back.
        for (int pass = 0; pass < 2; ++pass) {
            (void)editor->grab();
            QTest::qWait(300);
            (void)QTest::qWaitFor([] {
                return QThreadPool::globalInstance()->activeThreadCount() == 0 && DecodedPictureCache::shared().isIdle();
            }, kRowSeconds * 1000);
        }
        (void)editor->grab();
        QTest::qWait(100);
        if (row.then == Row::Then::exportPdf) {
            // Exported through the window's own road: where to, then the pages on a worker.
            const QString pdf = path + QStringLiteral(".pdf");
            editor->setPdfSavePanel([pdf](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
                co_return std::optional<QString>(pdf);
            });
            editor->exportPDF();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(pdf) && !editor->pdfExportSheet(); },
                                        kRowSeconds * 1000))
                << "no PDF";
            EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.value(0).informativeText.toStdString();
        }
        beat.stop();
        judge(before, longestStretch);
        // The pictures queued for the screen are dropped as the quit drops them.
        EXPECT_TRUE(SlidePictureCache::endAtQuit(QDeadlineTimer(kRowSeconds * 1000)));
    }

    // Holds what was measured to the bounds, and prints it.
    static void judge(qint64 before, qint64 longestStretch, qint64 longestStretchBound = kLongestStretchMs)
    {
        const qint64 held = ProcessMemory::peak() - before;
        std::cout << "figures: " << held / kMiB << " MiB held at most, the window unanswered " << longestStretch
                  << " ms at most" << std::endl;
        EXPECT_LE(held, kMemoryBound) << "MiB held: " << held / kMiB;
        // A busy machine keeps the window waiting longer: the bound stretches as the machine is slow.
        EXPECT_LE(longestStretch, test::patient(int(longestStretchBound))) << "the longest the window went unanswered, in ms";
    }

    // In the child: ten copies of the package at `path` listed as recent presentations with the
    // hostile thumbnails, the launcher's page of them shown until each card is listed and every
    // thumbnail has been decoded (or refused).
    void listRecents(const QString& path, QElapsedTimer& sinceLastEvent, QTimer& beat, qint64& longestStretch)
    {
        const QList<QByteArray> thumbnails = hostileThumbnails();
        for (qsizetype i = 0; i < thumbnails.size(); ++i) {
            const QString copy = path + QStringLiteral("-%1.ovrn").arg(i);
            ASSERT_TRUE(QFile::copy(path, copy));
            const std::optional<KnownFile> file = KnownFile::read(copy);
            ASSERT_TRUE(file);
            RecentFilesManager::shared().addRecentFile(QUrl::fromLocalFile(copy), QStringLiteral("Copy %1").arg(i),
                                                       std::nullopt, thumbnails[i], file->digest());
        }
        await(RecentFilesManager::shared().settled());
        ASSERT_TRUE(ProcessMemory::resetPeak());
        const qint64 before = ProcessMemory::resident();
        sinceLastEvent.start();
        beat.start();

        std::optional<QUrl> toOpen;
        PresentationsView page({[&] { return toOpen; }, [&](const std::optional<QUrl>& url) { toOpen = url; }});
        page.resize(900, 700);
        page.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.cards().size() == thumbnails.size(); }, kRowSeconds * 1000))
            << page.cards().size() << " cards";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page.viewModel()->isDecodingThumbnails(); }, kRowSeconds * 1000));
        (void)page.grab();
        QTest::qWait(100);
        beat.stop();
        judge(before, longestStretch);
        // The pictures queued for the screen are dropped as the quit drops them.
        EXPECT_TRUE(SlidePictureCache::endAtQuit(QDeadlineTimer(kRowSeconds * 1000)));
    }
};

} // namespace

TEST_F(HostileInput, EachOpensAndShowsItsSlideWithinItsBoundsOrIsRefusedWithItsReason)
{
    const QByteArray childRow = qgetenv("OVRIN_HOSTILE_INPUT_ROW");
    if (!childRow.isEmpty()) {
        openAndShow(kRows[childRow.toInt()], qEnvironmentVariable("OVRIN_HOSTILE_INPUT_FILE"));
        return;
    }
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.what);
        const QString path = folder.filePath(QStringLiteral("hostile-%1.ovrn").arg(i));
        row.write(path);
        if (!QFileInfo::exists(path))
            continue;

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OVRIN_HOSTILE_INPUT_ROW"), QString::number(i));
        environment.insert(QStringLiteral("OVRIN_HOSTILE_INPUT_FILE"), path);
        // Few malloc arenas, so that the guard counts what is used rather than reserved.
        environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("2"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=HostileInput.EachOpensAndShowsItsSlideWithinItsBoundsOrIsRefusedWithItsReason")});
        // An export is more work, after the open: it has as long again.
        const int seconds = row.then == Row::Then::exportPdf ? 2 * kRowSeconds : kRowSeconds;
        const bool ended = child.waitForFinished(seconds * 1000);
        if (!ended)
            child.kill(), child.waitForFinished();
        const std::string output = child.readAll().toStdString();
        for (const QString& line : QString::fromStdString(output).split(u'\n'))
            if (line.startsWith(QStringLiteral("figures: ")))
                std::cout << row.what << ": " << line.mid(9).toStdString() << std::endl;
        EXPECT_TRUE(ended) << "still busy after " << seconds << " s\n" << output;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        QFile::remove(path);
    }
}
