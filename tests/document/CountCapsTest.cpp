// What the window builds a view of has caps of its own: sections, story blocks in a section,
// slides, blocks on a slide and the cells of a table. A file past them opens with the first so
// many and says what it left out; the writer never writes one, and the editor takes no edit to one.
#include "document/DocumentCoordinator.h"
#include "document/OvrnError.h"
#include "document/OvrnFileManager.h"
#include "document/PackageLimits.h"
#include "document/PresentationDocument.h"

#include "platform/Defaults.h"
#include "support/Await.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"
#include "support/UncheckedPackage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// The caps are read from PackageLimits, so the fixtures and the expected messages built from them
// follow a changed cap. The table shapes further down use literal sizes and have to be changed by
// hand.
constexpr qsizetype kSections = PackageLimits::maximumSections;
constexpr qsizetype kStoryBlocks = PackageLimits::maximumStoryBlocksPerSection;
constexpr qsizetype kSlides = PackageLimits::maximumSlides;
constexpr qsizetype kBlocks = PackageLimits::maximumBlocksPerSlide;

// Each block gets an id of its own, which is what lets a test tell the first block from the others
// after a load.
TextBlock text(const QString& content)
{
    return TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading, content, std::nullopt};
}

Slide slideOf(qsizetype blocks)
{
    QList<ContentBlock> texts;
    for (qsizetype i = 0; i < blocks; ++i)
        texts.append(text(QStringLiteral("Point %1").arg(i + 1)));
    return Slide(QUuid::createUuid(), texts);
}

// The id is set after the predefined block is made, so each story block in a fixture has a fresh
// one.
StoryBlock storyBlock()
{
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint, QStringLiteral("Idea"));
    block.id = QUuid::createUuid();
    return block;
}

// Sections holding as many story blocks as `storyBlocks` gives for each; the first story block
// of the first section holds slides of as many blocks as `slides` gives for each.
Presentation shaped(const QList<qsizetype>& storyBlocks, const QList<qsizetype>& slides)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Counted");
    for (const qsizetype count : storyBlocks) {
        StorySection section{QUuid::createUuid(), StorySectionType::core, {}};
        for (qsizetype i = 0; i < count; ++i)
            section.blocks.append(storyBlock());
        p.arc.sections.append(section);
    }
    // All slides go into one story block, so a non-empty `slides` needs a first section with at
    // least one story block; otherwise these indexes run past the end. Slide numbers in the
    // expected messages are positions in this list, counted from 1.
    for (const qsizetype blocks : slides)
        p.arc.sections[0].blocks[0].slides.append(slideOf(blocks));
    return p;
}

// A slide of text, then a slide holding a table of `rows` rows of `columns` empty cells.
Presentation withTable(qsizetype rows, qsizetype columns)
{
    // The one text slide comes first, so the table is on slide 2, the number its messages name.
    Presentation p = shaped({1}, {1});
    TableBlock table(QUuid::createUuid(), ContentAlignment::center, columns, true, false);
    // The rows are assigned directly, so a fixture can hold more cells than a table may: 1,001
    // rows of 100 columns make 100,100 cells.
    table.rows = QList<QList<TableCell>>(rows, QList<TableCell>(columns));
    p.arc.sections[0].blocks[0].slides.append(Slide(QUuid::createUuid(), {table}));
    return p;
}

// The parentheses matter: with braces, QList would take the two numbers as its elements and give a
// list of two.
QList<qsizetype> times(qsizetype count, qsizetype value)
{
    return QList<qsizetype>(count, value);
}

// How many sections, the most story blocks of a section, how many slides, the most blocks of a slide.
std::array<qsizetype, 4> counts(const Presentation& p)
{
    // The order of the four numbers is the one `Shape::counts` is written in. Story blocks and
    // blocks are maxima, not totals: slides of 1, 51 and 2 blocks would give 51.
    std::array<qsizetype, 4> result{p.arc.sections.size(), 0, 0, 0};
    for (const StorySection& section : p.arc.sections)
        result[1] = std::max(result[1], section.blocks.size());
    const QList<Slide> slides = p.allSlides();
    result[2] = slides.size();
    for (const Slide& slide : slides)
        result[3] = std::max(result[3], slide.blocks.size());
    return result;
}

// Expected messages format their numbers with PackageLimits' own function, so only the wording
// around them is spelled out here.
QString number(qsizetype n)
{
    return PackageLimits::counted(n);
}

// One presentation with what an open reports as left out, the counts it keeps, and the writer's
// refusal, empty where a save succeeds. `make` builds a new presentation with new ids at each
// call. An open reports every kind of cut, while a refusal names only the first: sections before
// slides. Tables are cut to whole rows where they can be: 1,000 rows of 101 cells keep 990 rows,
// 99,990 cells, since a 991st would make 100,091. A single row of 10,001 cells is itself cut, to
// 10,000.
const struct Shape {
    const char* what;
    std::function<Presentation()> make;
    QStringList leftOut;
    std::array<qsizetype, 4> counts;
    QString refusal;
} kShapes[] = {
    {"as many of each as the caps allow: all of it",
     [] { return shaped(times(kSections - 1, 1) + QList<qsizetype>{kStoryBlocks}, times(kSlides - 1, 1) + QList<qsizetype>{kBlocks}); },
     {}, {kSections, kStoryBlocks, kSlides, kBlocks}, {}},
    {"a section past the cap",
     [] { return shaped(times(kSections + 1, 1), {1}); },
     {QStringLiteral("the arc was cut to its first %1 of %2 sections").arg(number(kSections), number(kSections + 1))},
     {kSections, 1, 1, 1}, QStringLiteral("the arc has too many sections")},
    {"a story block past the cap in the second section",
     [] { return shaped({1, kStoryBlocks + 1}, {1}); },
     {QStringLiteral("section 2 was cut to its first %1 of %2 story blocks").arg(number(kStoryBlocks), number(kStoryBlocks + 1))},
     {2, kStoryBlocks, 1, 1}, QStringLiteral("section 2 has too many story blocks")},
    {"three sections past it",
     [] { return shaped({1, kStoryBlocks + 1, kStoryBlocks + 5, kStoryBlocks * 2}, {1}); },
     {QStringLiteral("3 sections were cut to their first %1 story blocks, the first section 2").arg(number(kStoryBlocks))},
     {4, kStoryBlocks, 1, 1}, QStringLiteral("section 2 has too many story blocks")},
    {"a slide past the cap",
     [] { return shaped({1}, times(kSlides + 1, 1)); },
     {QStringLiteral("the slides were cut to the first %1 of %2").arg(number(kSlides), number(kSlides + 1))},
     {1, 1, kSlides, 1}, QStringLiteral("the presentation has too many slides")},
    {"a block past the cap on the second slide",
     [] { return shaped({1}, {1, kBlocks + 1, 2}); },
     {QStringLiteral("slide 2 was cut to its first %1 of %2 blocks").arg(number(kBlocks), number(kBlocks + 1))},
     {1, 1, 3, kBlocks}, QStringLiteral("slide 2 has too many blocks")},
    {"two slides past it, and sections",
     [] { return shaped(times(kSections + 3, 1), {1, 1, kBlocks * 2, kBlocks + 1}); },
     {QStringLiteral("the arc was cut to its first %1 of %2 sections").arg(number(kSections), number(kSections + 3)),
      QStringLiteral("2 slides were cut to their first %1 blocks, the first slide 3").arg(number(kBlocks))},
     {kSections, 1, 4, kBlocks}, QStringLiteral("the arc has too many sections")},
    {"a table of as many cells as a table holds: all of it", [] { return withTable(1000, 100); }, {}, {1, 1, 2, 1}, {}},
    {"a row more",
     [] { return withTable(1001, 100); },
     {QStringLiteral("a table on slide 2 was cut to 100,000 of its 100,100 cells")},
     {1, 1, 2, 1}, QStringLiteral("a table on slide 2 has too many cells")},
    {"a column more",
     [] { return withTable(1000, 101); },
     {QStringLiteral("a table on slide 2 was cut to 99,990 of its 101,000 cells")},
     {1, 1, 2, 1}, QStringLiteral("a table on slide 2 has too many cells")},
    {"a row of more cells than a table has columns",
     [] { return withTable(1, TableBlock::maxColumns + 1); },
     {QStringLiteral("a table on slide 2 was cut to 10,000 of its 10,001 cells")},
     {1, 1, 2, 1}, QStringLiteral("a table on slide 2 has too many cells")},
};

} // namespace

// Each shape goes through a file, and the presentation read back is compared with the one made.
TEST(CountCaps, AnOpenKeepsTheFirstSoManyAndSaysWhatItLeftOut)
{
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    int n = 0;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.what);
        const QString path = folder.filePath(QStringLiteral("shape-%1.ovrn").arg(++n));
        const Presentation made = shape.make();
        // The ordinary save refuses the shapes past a cap, so the file is written by a helper that
        // does not check them.
        test::writeUncheckedPackage(made, path);
        // The list starts with a text no shape expects, so a load that leaves it untouched fails
        // even where nothing should be left out.
        QStringList leftOut{QStringLiteral("not set")};
        const Presentation opened = OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path), &leftOut);
        EXPECT_EQ(leftOut, shape.leftOut);
        // Cut cells do not show in these counts; for the table shapes only the message in
        // `leftOut` tells of them.
        EXPECT_EQ(counts(opened), shape.counts);
        // What is kept is the first so many, in the order they show.
        EXPECT_EQ(opened.arc.sections.first().id, made.arc.sections.first().id);
        EXPECT_EQ(opened.allSlides().first().blocks.first().id(), made.allSlides().first().blocks.first().id());
        // A cut has to bring the presentation within the caps, or a document just opened could not
        // be saved again.
        EXPECT_FALSE(PackageLimits::countRefusal(opened));
    }
}

// The same shapes are given to the writer directly, with no load in between to cut them first.
TEST(CountCaps, TheWriterRefusesAPresentationPastThemAndWritesNothing)
{
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    int n = 0;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.what);
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("shape-%1.ovrn").arg(++n)));
        const Presentation made = shape.make();
        // An empty text in the table stands for no refusal, which the checks return as an empty
        // optional.
        const std::optional<QString> refusal = shape.refusal.isEmpty() ? std::nullopt : std::optional(shape.refusal);
        EXPECT_EQ(PackageLimits::countRefusal(made), refusal);
        // The editor refuses what the writer refuses, in the same words.
        EXPECT_EQ(PackageGauge().refusal(made), refusal);
        // The shapes within the caps must really produce a file, so a writer that refused
        // everything would fail here.
        if (shape.refusal.isEmpty()) {
            OvrnFileManager::savePresentation(made, url);
            EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
            continue;
        }
        try {
            OvrnFileManager::savePresentation(made, url);
            // Reached only if the save did not throw; without it a silent success would pass this
            // block.
            ADD_FAILURE() << "saved";
        } catch (const OvrnError& error) {
            EXPECT_EQ(error.kind(), OvrnError::Kind::tooLarge);
            EXPECT_EQ(error.text(), shape.refusal);
        }
        // Checked after the throw, so a file begun and left behind at the destination counts as a
        // failure too.
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    }
}

// Opened in a window, the document says what it lacks of its file, and its save asks before it
// writes over the file.
TEST(CountCaps, ADocumentOpenedPastThemSaysSoAndLeavesItsFileAlone)
{
    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    // The interval is stored before the coordinator and the document exist, so it is already in
    // place when they are made.
    defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Many.ovrn"));
    test::writeUncheckedPackage(shaped(times(kSections + 1, 1), {1}), path);
    // The bytes are taken before the open, so the comparison at the end covers the open, the
    // refused save and the closing of the document.
    const QByteArray stored = test::readAll(path);
    DocumentCoordinator coordinator;
    {
        // The inner scope drops this handle to the document before the file is compared.
        auto document = test::await(coordinator.openDocument(QUrl::fromLocalFile(path)));
        const QString line = QStringLiteral("the arc was cut to its first %1 of %2 sections").arg(number(kSections), number(kSections + 1));
        EXPECT_EQ(document->leftOut(), QStringList{line});
        // An assertion that ends the test, because the next lines dereference the notice.
        ASSERT_TRUE(document->saveNotice());
        EXPECT_EQ(document->saveNotice()->kind(), DocumentError::Kind::openedInPart);
        EXPECT_TRUE(document->saveNotice()->message().contains(line));
        // Marks the document as changed, so the save below has a reason to write.
        document->setDirty(true);
        try {
            // The refusal arrives as an exception from the task; `await` rethrows it here, where
            // waiting on the task directly would hang.
            test::await(document->save(PresentationDocument::Origin::autosave));
            ADD_FAILURE() << "the autosave wrote the file";
        } catch (const DocumentError& error) {
            EXPECT_EQ(error.kind(), DocumentError::Kind::openedInPart);
        }
    }
    // Deletions queued by deleteLater run now, as no event loop is running here to do it. The
    // coordinator, paths and defaults are still alive at this point, and anything written during
    // destruction is caught by the comparison below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(test::readAll(path), stored);
}
