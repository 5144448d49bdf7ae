// A file that holds more than an open keeps (a table past the model's cells, texts past what a
// presentation holds, a slide record that cannot be read): the open says what it cut or left
// out, and nothing writes the cut presentation over the file until the person chooses so.
#include "document/DocumentCoordinator.h"
#include "document/OvrnFileManager.h"
#include "document/PresentationDocument.h"

#include "platform/Defaults.h"
#include "platform/Error.h"
#include "platform/SharedInstance.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/PackageEdits.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

const QString kMark = QStringLiteral("@@@");

TextBlock text(const QString& content)
{
    return TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading, content, std::nullopt};
}

// Three slides: a text, a table of two rows of 100 cells, another text (kMark, where a test
// puts a long text).
Presentation threeSlides()
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Wide");
    TableBlock table(QUuid::createUuid(), ContentAlignment::center, 100, true, false);
    table.rows.fill(QList<TableCell>(100, TableCell{QStringLiteral("12.5")}), 2);
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
    block.slides = {Slide(QUuid::createUuid(), {ContentBlock(text(QStringLiteral("First")))}),
                    Slide(QUuid::createUuid(), {ContentBlock(table)}),
                    Slide(QUuid::createUuid(), {ContentBlock(text(kMark))})};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    return p;
}

bool isSlideRecord(const QString& name)
{
    return name.startsWith(QStringLiteral("slides/"));
}

// The table on the second slide grown to `rows` rows of 100 cells.
QByteArray tableGrown(const QString& name, const QByteArray& bytes, qsizetype rows)
{
    return isSlideRecord(name) && bytes.contains("\"table\"") ? test::withTableRows(bytes, rows) : bytes;
}

// kMark and the title given a text of `length` characters.
QByteArray textsGrown(const QString& name, const QByteArray& bytes, qsizetype length)
{
    QByteArray grown = bytes;
    if (isSlideRecord(name))
        grown.replace(kMark.toUtf8(), QByteArray(length, 'a'));
    if (name == QStringLiteral("metadata.json"))
        grown.replace("\"Wide\"", "\"" + QByteArray(length, 't') + "\"");
    return grown;
}

const TableBlock& secondSlideTable(const Presentation& p)
{
    return *p.arc.sections.at(0).blocks.at(0).slides.at(1).blocks.at(0).tableBlock();
}

// The package of threeSlides() at `path`, changed as `change` says.
QUrl packageAt(const QString& path, const std::function<QByteArray(const QString&, const QByteArray&)>& change,
               const QList<std::pair<QString, QByteArray>>& added = {})
{
    const QUrl url = QUrl::fromLocalFile(path);
    OvrnFileManager::savePresentation(threeSlides(), url);
    test::rewritePackage(path, change, added);
    return url;
}

const QString kTableCut = QStringLiteral("a table on slide 2 was cut to 100,000 of its 150,000 cells");

} // namespace

TEST(OpenedInPart, TheReaderSaysWhatItCutOrLeftOut)
{
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    const struct {
        const char* what;
        std::function<QByteArray(const QString&, const QByteArray&)> change;
        QStringList leftOut;
        qsizetype tableRows;
    } cases[] = {
        {"a file as the program writes it", [](const QString&, const QByteArray& bytes) { return bytes; }, {}, 2},
        {"a table of 1,500 rows of 100 cells",
         [](const QString& name, const QByteArray& bytes) { return tableGrown(name, bytes, 1500); }, {kTableCut}, 1000},
        {"the largest table the model keeps: all of it",
         [](const QString& name, const QByteArray& bytes) { return tableGrown(name, bytes, 1000); }, {}, 1000},
        {"a title and a slide text of 70,000 characters",
         [](const QString& name, const QByteArray& bytes) { return textsGrown(name, bytes, 70000); },
         {QStringLiteral("2 texts were cut to 65,536 characters")}, 2},
        {"a text of 65,536 characters: all of it",
         [](const QString& name, const QByteArray& bytes) { return textsGrown(name, bytes, 65536); }, {}, 2},
        {"both",
         [](const QString& name, const QByteArray& bytes) { return textsGrown(name, tableGrown(name, bytes, 1500), 70000); },
         {kTableCut, QStringLiteral("2 texts were cut to 65,536 characters")}, 1000},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QUrl url = packageAt(folder.filePath(QStringLiteral("case-%1.ovrn").arg(++number)), c.change);
        QStringList leftOut{QStringLiteral("not set")};
        const Presentation p = OvrnFileManager::loadPresentation(url, &leftOut);
        EXPECT_EQ(leftOut, c.leftOut);
        EXPECT_EQ(secondSlideTable(p).rows.size(), c.tableRows);
    }
}

// A slide record that cannot be read fails the open with its reason, whatever the length of its
// name: none is passed over, leaving its slide out without a word.
TEST(OpenedInPart, ARecordThatCannotBeReadIsNeverPassedOver)
{
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    const auto unchanged = [](const QString&, const QByteArray& bytes) { return bytes; };
    const QString shortName = QStringLiteral("slides/slide_007.json");
    const QUrl reference = packageAt(folder.filePath(QStringLiteral("short.ovrn")), unchanged, {{shortName, QByteArray("{bad")}});
    QString reason;
    try {
        OvrnFileManager::loadPresentation(reference);
    } catch (const Error& error) {
        reason = error.message();
    }
    ASSERT_FALSE(reason.isEmpty());
    for (const qsizetype length : {200, 4000, 64000}) {
        SCOPED_TRACE(length);
        const QString name = QStringLiteral("slides/") + QString(length, u'a') + QStringLiteral(".json");
        const QUrl url = packageAt(folder.filePath(QStringLiteral("long-%1.ovrn").arg(length)), unchanged, {{name, QByteArray("{bad")}});
        try {
            OvrnFileManager::loadPresentation(url);
            ADD_FAILURE() << "opened without the record";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), reason);
        }
    }
}

namespace {

class OpenedInPartTest : public ::testing::Test {
protected:
    OpenedInPartTest()
    {
        // No timers unless a test asks for one.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
    }
    ~OpenedInPartTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A file with a table of 1,500 rows of 100 cells on its second slide, opened and edited.
    PresentationDocument::Pointer openEdited(const QString& name)
    {
        const QUrl url = packageAt(folder.filePath(name),
                                   [](const QString& record, const QByteArray& bytes) { return tableGrown(record, bytes, 1500); });
        stored = test::readAll(url.toLocalFile());
        auto document = test::await(coordinator.openDocument(url));
        Presentation edited = document->presentation();
        edited.author = QStringLiteral("Mine");
        document->setPresentation(edited);
        document->setDirty(true);
        return document;
    }

    test::ScopedDefaults defaults;
    test::ScopedAppPaths paths;
    QTemporaryDir folder;
    DocumentCoordinator coordinator;
    QByteArray stored;
};

} // namespace

// Opened, the document says what it lacks of its file, as its notice; edited, its autosave writes
// nothing however often it ticks, and says so once for each edit.
TEST_F(OpenedInPartTest, TheAutosaveLeavesTheFileAlone)
{
    auto wide = openEdited(QStringLiteral("Wide.ovrn"));
    const QString path = wide->fileURL()->toLocalFile();
    EXPECT_EQ(wide->leftOut(), QStringList{kTableCut});
    ASSERT_TRUE(wide->saveNotice());
    EXPECT_EQ(wide->saveNotice()->kind(), DocumentError::Kind::openedInPart);
    EXPECT_EQ(wide->saveNotice()->message(),
              QStringLiteral("\u201cWide.ovrn\u201d holds more than this window shows: ") + kTableCut
                  + QStringLiteral(". Saving asks before writing over it."));

    test::ScriptedPrompter prompter;
    ScopedShared<Prompter> installed(prompter);
    try {
        test::await(wide->save(PresentationDocument::Origin::autosave));
        ADD_FAILURE() << "the autosave wrote the file";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.kind(), DocumentError::Kind::openedInPart);
    }
    test::CapturedOutput output;
    wide->startAutoSaveTimer(0.01);
    QSignalSpy ticks(wide->autoSaveTimer(), &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 10; }, 10000));
    wide->startAutoSaveTimer(3600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wide->isLoading(); }, 10000));
    EXPECT_EQ(test::readAll(path), stored);
    EXPECT_TRUE(wide->isDirty());
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_EQ(wide->saveNotice()->kind(), DocumentError::Kind::openedInPart);
    EXPECT_EQ(output.lines().filter(QStringLiteral("AUTOSAVE: Not written: ") + path + QStringLiteral(": opened in part: ") + kTableCut).size(), 1)
        << output.lines().join(u'\n').toStdString();
}

// The person's save asks whether to replace the file, naming what would be lost, or to save it
// as another file. Cancel, or the panel of Save As closed, writes nothing, as the person's choice;
// the other file leaves the old one as it was and becomes the document's file; Replace writes the
// file. After either, saves go on unasked.
TEST_F(OpenedInPartTest, ASaveAsksAndWritesOnlyWhatThePersonChose)
{
    enum class Outcome { nothingWritten, savedAs, replaced };
    const struct {
        const char* what;
        int answer;
        bool copyChosen;
        Outcome outcome;
    } cases[] = {
        {"Cancel", 2, false, Outcome::nothingWritten},
        {"Save As, its panel closed", 1, false, Outcome::nothingWritten},
        {"Save As", 1, true, Outcome::savedAs},
        {"Replace", 0, false, Outcome::replaced},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        auto wide = openEdited(QStringLiteral("Wide %1.ovrn").arg(number));
        const QUrl url = *wide->fileURL();
        const QUrl copy = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Copy %1.ovrn").arg(number)));
        QStringList suggested;
        wide->setAskWhereToSave([&](QString name) -> QCoro::Task<std::optional<QUrl>> {
            suggested.append(name);
            co_return c.copyChosen ? std::optional(copy) : std::nullopt;
        });
        test::ScriptedPrompter prompter({c.answer});
        ScopedShared<Prompter> installed(prompter);

        std::optional<DocumentError::Kind> failure;
        bool declined = false;
        try {
            test::await(wide->save());
        } catch (const DocumentError& error) {
            failure = error.kind();
            declined = error.isDeclined();
        }
        ASSERT_EQ(prompter.asked.size(), 1);
        const Alert& alert = prompter.asked.first();
        EXPECT_EQ(alert.message, QStringLiteral("\u201cWide %1.ovrn\u201d holds more than this window shows.").arg(number));
        EXPECT_EQ(alert.informativeText, QStringLiteral("If you replace it, this is lost from the file: ") + kTableCut
                                             + QStringLiteral(". To keep the file as it is, save the window\u2019s version as another file."));
        EXPECT_EQ(alert.buttons, QStringList({QStringLiteral("Replace"), QStringLiteral("Save As\u2026"),
                                              QStringLiteral("Cancel")}));
        EXPECT_EQ(alert.defaultButton, 2);
        EXPECT_EQ(alert.cancelButton, 2);
        EXPECT_EQ(suggested, c.answer == 1 ? QStringList{QStringLiteral("Wide %1 copy.ovrn").arg(number)} : QStringList());

        switch (c.outcome) {
        case Outcome::nothingWritten:
            EXPECT_EQ(failure, DocumentError::Kind::openedInPart);
            EXPECT_TRUE(declined);
            EXPECT_EQ(test::readAll(url.toLocalFile()), stored);
            EXPECT_FALSE(QFileInfo::exists(copy.toLocalFile()));
            EXPECT_TRUE(wide->isDirty());
            EXPECT_EQ(wide->leftOut(), QStringList{kTableCut});
            EXPECT_EQ(wide->saveNotice()->kind(), DocumentError::Kind::openedInPart);
            continue;
        case Outcome::savedAs:
            EXPECT_EQ(failure, std::nullopt);
            EXPECT_EQ(test::readAll(url.toLocalFile()), stored);
            EXPECT_EQ(wide->fileURL(), copy);
            EXPECT_EQ(OvrnFileManager::loadPresentation(copy).author, QStringLiteral("Mine"));
            break;
        case Outcome::replaced:
            EXPECT_EQ(failure, std::nullopt);
            EXPECT_EQ(wide->fileURL(), url);
            EXPECT_EQ(secondSlideTable(OvrnFileManager::loadPresentation(url)).rows.size(), 1000);
            break;
        }
        EXPECT_FALSE(wide->isDirty());
        EXPECT_TRUE(wide->leftOut().isEmpty());
        EXPECT_FALSE(wide->saveNotice());
        // Saves go on as usual: the autosave writes, and nothing more is asked.
        Presentation edited = wide->presentation();
        edited.author = QStringLiteral("Mine again");
        wide->setPresentation(edited);
        wide->setDirty(true);
        test::await(wide->save(PresentationDocument::Origin::autosave));
        EXPECT_EQ(OvrnFileManager::loadPresentation(*wide->fileURL()).author, QStringLiteral("Mine again"));
        EXPECT_EQ(prompter.asked.size(), 1);
    }
}
