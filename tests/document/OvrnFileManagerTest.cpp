/*
 * Saves, loads, summarises and unpacks .ovrn packages through OvrnFileManager and checks both the
 * resulting presentations and what is left on disk. Many tests follow one path: a small
 * presentation is saved, its archive is read into a list of names and bytes, some entries are
 * changed, the list is written back as an archive and loaded. Damage that the archive writer would
 * not produce is patched into the finished file's bytes, which works because entries are stored
 * uncompressed. The fixture supplies the application's folders and a separate temporary folder for
 * the packages. After a read or a save, the private folder may hold nothing but the image folder,
 * and the tests check this again and again through leftovers().
 */
#include "document/ImagePickerService.h"
#include "document/OvrnError.h"
#include "document/OvrnFileManager.h"
#include "platform/AppPaths.h"
#include "platform/Json.h"
#include "platform/ZipArchive.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/OwnProcess.h"
#include "support/TestEnvironment.h"
#include "theme/PredefinedThemes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <functional>

using namespace ovrin;

namespace {

using Entries = QList<std::pair<QString, QByteArray>>;

using test::readAll;
using test::writeAll;

// The entries of an archive in stored order, read through the archive component.
Entries readPackage(const QString& path)
{
    const ZipArchive archive = ZipArchive::openForReading(path);
    Entries entries;
    // The result is a list and not a map, so the archive's order is kept and a name stored twice
    // gives two pairs. OfTwoEntriesOfOneNameTheLaterWinsAndBothAreChecked compares exactly such a
    // pair.
    for (const ZipArchive::Entry& entry : archive.entries()) {
        QByteArray data;
        // The archive hands over an entry in chunks, so the bytes have to be appended and not
        // assigned.
        archive.extract(entry, [&](QByteArrayView chunk) { data.append(chunk); });
        entries.append({entry.path, data});
    }
    return entries;
}

// Gives the bytes of the first entry with this name. A missing entry records a test failure that
// does not stop the test and gives empty bytes, so a caller goes on with an empty record and its
// own checks may fail as well.
QByteArray entry(const Entries& entries, const QString& name)
{
    for (const auto& [path, data] : entries) {
        if (path == name)
            return data;
    }
    ADD_FAILURE() << "no entry " << name.toStdString();
    return {};
}

// Gives an entry's JSON as an object. Bytes that do not parse, or whose top level is not an
// object, give an empty object, so later value() calls find nothing instead of stopping the test.
QJsonObject entryObject(const Entries& entries, const QString& name)
{
    return QJsonDocument::fromJson(entry(entries, name)).object();
}

// Replaces the bytes of the first entry with this name where it stands, so the archive order
// stays, or appends a new entry. It therefore cannot make a second entry of one name; a test that
// wants two spellings of one file appends the pair itself.
void setEntry(Entries& entries, const QString& name, const QByteArray& data)
{
    for (auto& [path, bytes] : entries) {
        if (path == name) {
            bytes = data;
            return;
        }
    }
    entries.append({name, data});
}

// The same for a JSON value, written in the pretty form. Objects and arrays convert to QJsonValue
// and come here; a test that needs bytes which are not valid JSON passes a QByteArray and gets the
// overload above.
void setEntry(Entries& entries, const QString& name, const QJsonValue& value)
{
    setEntry(entries, name, json::pretty(value));
}

// Takes out all entries of this name and does nothing when there is none, so a test that misspells
// a name would go on with an unchanged package.
void removeEntry(Entries& entries, const QString& name)
{
    entries.removeIf([&](const auto& e) { return e.first == name; });
}

// A stored image block whose image is `path`.
QJsonObject imageRecord(const QString& path)
{
    // The record has a new id and no height or corner radius, so loading it relies on the reader's
    // defaults; ReaderToleratesAndDefaults expects a height of 200 for such a block.
    return {{QStringLiteral("id"), json::uuidText(QUuid::createUuid())},
            {QStringLiteral("type"), QStringLiteral("image")},
            {QStringLiteral("block_type"), QStringLiteral("image")},
            {QStringLiteral("content_alignment"), QStringLiteral("center")},
            {QStringLiteral("image_path"), path}};
}

// Any archive, hostile ones included: names and kinds are taken as given. Links come
// first, so a reader that made them would write the later files through them.
void writePackage(const QString& path, const Entries& entries,
                  const QList<std::pair<QString, QByteArray>>& links = {})
{
    ZipArchive archive = ZipArchive::create(path);
    for (const auto& [name, target] : links) {
        // The callback holds its own copy of the bytes, so it does not matter how long after this
        // loop step the archive asks for them. It answers a request for `size` bytes from
        // `position`; mid() shortens the last piece at the end of the data.
        archive.addEntry(name, ZipArchive::EntryKind::symbolicLink, target.size(), QDateTime::currentDateTime(),
                         [target](qint64 position, qint64 size) { return target.mid(position, size); });
    }
    for (const auto& [name, data] : entries) {
        archive.addEntry(name, ZipArchive::EntryKind::file, data.size(), QDateTime::currentDateTime(),
                         [data](qint64 position, qint64 size) { return data.mid(position, size); });
    }
    // The archive is completed here, after the links and the files have been added in that order.
    archive.finish();
}

// A text block with a new id on each call, so two blocks of equal content still differ. With no
// colour given the block has no override, and its stored record then lacks the override_color key.
TextBlock makeText(BlockType type, const QString& content, ContentAlignment alignment = ContentAlignment::leading,
               std::optional<RGBColor> color = std::nullopt)
{
    return TextBlock{QUuid::createUuid(), type, alignment, content, color};
}

// An image block whose values differ from what the reader puts in for missing keys: trailing
// instead of center, a height of 320 instead of 200. A value lost on the way through a package
// therefore shows up in the comparison.
ImageBlock makeImage(const QString& path, double height = 320, double radius = 12)
{
    return ImageBlock{QUuid::createUuid(), ContentAlignment::trailing, path, height, radius};
}

Slide makeSlide(QList<ContentBlock> blocks)
{
    return Slide(QUuid::createUuid(), std::move(blocks));
}

// The date in `text`, which must be one that json::parseDate can read, since the result is
// dereferenced without a check.
QDateTime at(const char* text)
{
    return *json::parseDate(QString::fromLatin1(text));
}

// A presentation without sections. Its title "Quiet talk" is what many tests look for after a
// load, so changing it here means changing them too.
Presentation emptyPresentation()
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Quiet talk");
    p.createdAt = at("2025-03-14T09:26:53Z");
    p.modifiedAt = at("2025-03-15T10:00:00Z");
    return p;
}

// Every section kind, predefined and custom story blocks, every content block kind with
// override colours, a table with highlights, images, a theme other than the default and a full brief.
Presentation fullPresentation(const QString& firstImage, const QString& secondImage)
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Caf\u00e9 stories \u2014 \"quoted\"");
    p.author = QStringLiteral("Ada Lovelace");
    p.description = QStringLiteral("Line one\nline two");
    p.duration = PresentationDuration::overOneHour;
    p.audience.groupSize = Audience::GroupSize::large;
    p.audience.mainRole = Audience::MainRole::learners;
    p.audience.ageGroup = Audience::AgeGroup::_25to34;
    p.audience.shortDescription = QStringLiteral("Engineers");
    p.audience.knowledgeLevel = Audience::KnowledgeLevel::advanced;
    p.audience.opinionOnTopic = QStringLiteral("Sceptical");
    p.audience.mainMotivation = Audience::MainMotivation::solveProblem;
    p.audience.goalOrPain = QStringLiteral("Fewer outages");
    p.purpose = {PresentationPurpose::update_Status, PresentationPurpose::raiseMoney, PresentationPurpose::motivate};
    // Both dates have milliseconds, which a package does not keep: 1710408413123 is stored as
    // 2024-03-14T09:26:53Z. The other date ends in 987, so a writer that rounded instead of
    // cutting would be one second off and fail the comparison.
    p.createdAt = QDateTime::fromMSecsSinceEpoch(1710408413123, Qt::UTC);
    p.modifiedAt = QDateTime::fromMSecsSinceEpoch(1741946813987, Qt::UTC);
    p.theme = PredefinedThemes(PredefinedThemes::tokyo).theme();
    // Set after the predefined theme was made, so the comparison also covers a theme value that
    // was changed by hand.
    p.theme.contentMargins = 130;

    // Rows and columns count from zero: the text put at row 1, column 2 is looked for by the
    // layout test in table_rows[1][2].
    TableBlock table(QUuid::createUuid(), ContentAlignment::trailing, 3, true, true);
    table.updateCell(1, 2, QStringLiteral("42 %"));
    table.addRow(3, true);
    table.highlightedRows = {0, 2, 3};
    table.highlightedColumns = {1};

    // The order of these six blocks matters to the layout test: it expects no override_color key
    // in block 0, a colour in block 1 and the presenter notes in block 5.
    Slide first = makeSlide({makeText(BlockType::h1, QStringLiteral("Title"), ContentAlignment::center),
                         makeText(BlockType::h2, QStringLiteral("Sub"), ContentAlignment::trailing, RGBColor{1, 0.5, 0.25}),
                         makeText(BlockType::h3, QStringLiteral("Small")), makeText(BlockType::body, QStringLiteral("- a\n- b")),
                         makeText(BlockType::quote, QStringLiteral("\u201cWords\u201d")),
                         makeText(BlockType::presenterNotes, QStringLiteral("Breathe"))});
    // Of the three slides this one alone has an override colour. The layout test wants the key in
    // slide_001.json and wants it absent, not null, in slide_002.json.
    first.overrideColor = RGBColor{0.1, 0.2, 0.3};
    first.contentArrangement = ContentArrangement::bottom;
    // The layout test reads these blocks by position: 0 is the first picture, 1 the table, 2 the
    // second picture, which it passes as a file that does not exist.
    Slide second = makeSlide({makeImage(firstImage), ContentBlock(table), makeImage(secondImage, 180, 0)});
    second.usesAltScheme = true;
    second.contentArrangement = ContentArrangement::center;
    Slide third = makeSlide({makeImage(firstImage, 90, 4)}); // the same picture again

    // The slides are numbered through the arc, block by block: `first` and `second` become
    // slide_001 and slide_002, and `third` in the custom block becomes slide_003.
    StoryBlock predefined = StoryBlock::fromPredefined(PredefinedBlockType::shockStat, QStringLiteral("Numbers hit"));
    predefined.slides = {first, second};
    // All fields are given by hand, since a custom block has no kind to take them from. They show
    // that the stored texts come back; a predefined block reads its name and rhetoric from its
    // kind, whatever the record says.
    StoryBlock custom;
    custom.id = QUuid::createUuid();
    custom.name = QStringLiteral("My own beat");
    custom.description = QStringLiteral("Freely written");
    custom.mainIdea = QStringLiteral("Anything");
    custom.rhetoric = Rhetoric{RhetoricValue::high, RhetoricValue::low, RhetoricValue::middle};
    custom.category = StoryBlockCategory::other;
    custom.slides = {third};
    // A block without slides still gets a record of its own, the third under arc/blocks.
    StoryBlock emptyBlock = StoryBlock::fromPredefined(PredefinedBlockType::callBack);

    for (const StorySectionType& kind : StorySectionType::allCases())
        p.arc.sections.append(StorySection{QUuid::createUuid(), kind, {}});
    // Needs at least six section kinds. Sections 1 to 4 stay empty, and the layout test looks at
    // section 3 to see an empty block list written as such.
    p.arc.sections[0].blocks = {predefined, custom};
    p.arc.sections[5].blocks = {emptyBlock};
    return p;
}

// Compares everything a package stores; dates to the second.
void expectSamePresentation(const Presentation& actual, const Presentation& expected)
{
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.author, expected.author);
    EXPECT_EQ(actual.description, expected.description);
    EXPECT_EQ(actual.duration, expected.duration);
    EXPECT_EQ(actual.audience, expected.audience);
    EXPECT_EQ(actual.purpose, expected.purpose);
    // Compared in whole seconds because the stored dates have no fraction. The exact milliseconds
    // of fullPresentation() could not come back.
    EXPECT_EQ(actual.createdAt.toSecsSinceEpoch(), expected.createdAt.toSecsSinceEpoch());
    EXPECT_EQ(actual.modifiedAt.toSecsSinceEpoch(), expected.modifiedAt.toSecsSinceEpoch());
    EXPECT_TRUE(actual.theme == expected.theme);
    EXPECT_TRUE(actual.arc.sections == expected.arc.sections);
    const QList<Slide> actualSlides = actual.allSlides();
    const QList<Slide> expectedSlides = expected.allSlides();
    // Stops before the loop indexes past a shorter list. A fatal failure in a helper returns from
    // the helper alone, so the calling test still goes on afterwards.
    ASSERT_EQ(actualSlides.size(), expectedSlides.size());
    // Checked for each slide on its own as well, so this flag does not depend on what the equality
    // of sections takes into account.
    for (qsizetype i = 0; i < actualSlides.size(); ++i)
        EXPECT_EQ(actualSlides[i].usesAltScheme, expectedSlides[i].usesAltScheme);
}

// What is left in the private folder besides the image folder: work folders, stray files.
QStringList leftovers()
{
    QStringList found;
    // Looks at the direct children of the private folder and includes hidden names, so that a
    // leftover whose name starts with a dot is found too.
    QDirIterator it(AppPaths::privateFolder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        // The image folder is expected to stay: the pictures unpacked by a load lie there, and the
        // loaded presentation points at them.
        if (it.fileName() != u"OvrinImages")
            found.append(it.fileName());
    }
    return found;
}

// The common ground of the tests here. Each test gets a new fixture object, so the application's
// folders and the `outside` folder are not shared between tests. Packages are written to
// `outside`, which keeps them apart from the private folder that leftovers() inspects.
class Package : public ::testing::Test {
protected:
    test::ScopedAppPaths paths;
    QTemporaryDir outside;

    // Puts the bytes into the application's image folder and gives the path. Saving packs pictures
    // that lie there; a path elsewhere is not packed, as
    // ImagePathsOutsideThePackageAreNeverFollowed shows.
    QString imagePath(const QByteArray& bytes, ImageKind kind = ImageKind::png)
    {
        return ImagePickerService::saveImageDataToTemp(bytes, kind).toLocalFile();
    }

    QUrl fileUrl(const QString& name) const { return QUrl::fromLocalFile(outside.filePath(name)); }

    // A package saved as `name` whose one slide shows a picture made of `bytes`; the
    // picture's own file is gone afterwards, so loading must bring it back. Gives the
    // package and the picture's file name.
    std::pair<QUrl, QString> savedWithPicture(const QByteArray& bytes, const QString& name)
    {
        const QString png = imagePath(bytes);
        Presentation p = emptyPresentation();
        StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
        block.slides = {makeSlide({makeImage(png)})};
        p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
        const QUrl url = fileUrl(name);
        OvrnFileManager::savePresentation(p, url);
        // Must come after the save, which reads the picture from this path. From here on its bytes
        // exist in the package alone.
        QFile::remove(png);
        return {url, QFileInfo(png).fileName()};
    }

    // A valid small package to break in one place: one section, one block, one slide.
    Entries basePackage()
    {
        // The package is made by a real save and read back, so it follows the current writer. Each
        // call makes new ids and overwrites base.ovrn; records that carry ids, such as a section's
        // block list, must not be mixed between the results of two calls.
        Presentation p = emptyPresentation();
        StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::hardQuestion, QStringLiteral("Why?"));
        block.slides = {makeSlide({makeText(BlockType::h1, QStringLiteral("Hello"))})};
        p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {block}}};
        const QUrl url = fileUrl(QStringLiteral("base.ovrn"));
        OvrnFileManager::savePresentation(p, url);
        return readPackage(url.toLocalFile());
    }

    // Writes the entries to changed.ovrn and loads that file. Errors of the load pass through to
    // the caller, which tests for their type or their text.
    Presentation load(const Entries& entries, const QList<std::pair<QString, QByteArray>>& links = {})
    {
        const QString path = outside.filePath(QStringLiteral("changed.ovrn"));
        // Removes the package of an earlier call in the same test, so the new archive starts from
        // nothing.
        QFile::remove(path);
        writePackage(path, entries, links);
        return OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path));
    }

    // The load's error text, or "" when it loaded.
    QString loadError(const Entries& entries)
    {
        // Catches Error and the types derived from it. Anything else leaves this method and fails
        // the test, so an unexpected kind of exception is not mistaken for a reader's message.
        try {
            load(entries);
        } catch (const Error& e) {
            return e.message();
        }
        return {};
    }
};

} // namespace

// Saves a presentation with all parts filled, deletes the pictures' files, loads the package and
// compares. The loaded pictures have new paths, so these are first mapped back to the old ones in
// a copy; the pictures' bytes are then compared through the same mapping.
TEST_F(Package, RoundTripKeepsEveryPartAndBringsTheImagesBack)
{
    // Neither text is a real picture. Saving and loading copy the bytes without decoding them, so
    // any content will do.
    const QByteArray pngBytes(300000, 'p');
    const QByteArray jpegBytes("jpeg data");
    const QString png = imagePath(pngBytes);
    const QString jpeg = imagePath(jpegBytes, ImageKind::jpeg);
    const Presentation original = fullPresentation(png, jpeg);
    const QUrl url = fileUrl(QStringLiteral("full.ovrn"));

    OvrnFileManager::savePresentation(original, url);
    // A save gives the file the presentation's own modification date instead of the moment of
    // saving. It is compared in seconds, since a file system may keep time less finely.
    EXPECT_EQ(QFileInfo(url.toLocalFile()).lastModified().toSecsSinceEpoch(), original.modifiedAt.toSecsSinceEpoch());

    // The image folder's copies go away, as on another machine: the package brings them back,
    // under their names, in a folder of the read's own.
    QFile::remove(png);
    QFile::remove(jpeg);
    test::CapturedOutput out;
    const Presentation loaded = OvrnFileManager::loadPresentation(url);
    Presentation compared = loaded;
    // Maps the path a picture had when it was saved to the path the load gave it.
    QHash<QString, QString> copies;
    for (StorySection& section : compared.arc.sections)
        for (StoryBlock& block : section.blocks)
            for (Slide& slide : block.slides)
                for (ContentBlock& content : slide.blocks)
                    if (ImageBlock* image = content.imageBlock(); image && QDir::isAbsolutePath(image->imagePath)) {
                        // A load keeps the file name and changes the folder, so the name tells
                        // which of the two pictures this is. The png is used by two blocks, and
                        // both go back to the same old path.
                        const QString made = QFileInfo(image->imagePath).fileName() == QFileInfo(png).fileName() ? png : jpeg;
                        copies.insert(made, image->imagePath);
                        image->imagePath = made;
                    }
    // With the paths mapped back, any difference left is one that the package itself caused.
    expectSamePresentation(compared, original);
    EXPECT_EQ(readAll(copies.value(png)), pngBytes);
    EXPECT_EQ(readAll(copies.value(jpeg)), jpegBytes);
    EXPECT_TRUE(out.lines().contains(QStringLiteral("[OvrnFileManager] Extracted image to temp: ")
                                     + QFileInfo(png).fileName()));
    // The work folder of the load must be gone once it returns.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();

    // Saving what was read gives the same records again.
    const QUrl again = fileUrl(QStringLiteral("again.ovrn"));
    // The loaded presentation is saved with pictures in another folder and dates without
    // milliseconds. The metadata and the first slide must still be written byte for byte alike, so
    // a file does not change by being opened and saved.
    OvrnFileManager::savePresentation(loaded, again);
    const Entries first = readPackage(url.toLocalFile());
    const Entries second = readPackage(again.toLocalFile());
    EXPECT_EQ(entry(first, QStringLiteral("slides/slide_001.json")), entry(second, QStringLiteral("slides/slide_001.json")));
    EXPECT_EQ(entry(first, QStringLiteral("metadata.json")), entry(second, QStringLiteral("metadata.json")));
}

// Fixes the stored format: entry names, compression, keys, texts and the way values are written.
// Files that exist depend on it, so a failure here usually means that the format has changed and
// not that a test needs a new text.
TEST_F(Package, FileHasTheDocumentedLayoutAndRecords)
{
    const QString png = imagePath("png bytes");
    // The second picture does not exist. No entry is made for it and its record gets an empty
    // path, but the manifest still counts it.
    const Presentation p = fullPresentation(png, outside.filePath(QStringLiteral("missing.jpg")));
    const QUrl url = fileUrl(QStringLiteral("layout.ovrn"));
    OvrnFileManager::savePresentation(p, url);
    const Entries entries = readPackage(url.toLocalFile());

    QStringList names;
    for (const auto& e : entries)
        names.append(e.first);
    // The order of the entries is not part of what is checked, so the names are sorted before they
    // are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("arc/blocks/block_001.json"), QStringLiteral("arc/blocks/block_002.json"),
                                  QStringLiteral("arc/blocks/block_003.json"), QStringLiteral("arc/sections.json"),
                                  QStringLiteral("images/") + QFileInfo(png).fileName(), QStringLiteral("manifest.json"),
                                  QStringLiteral("metadata.json"), QStringLiteral("slides/slide_001.json"),
                                  QStringLiteral("slides/slide_002.json"), QStringLiteral("slides/slide_003.json"),
                                  QStringLiteral("theme.json")}));

    // Stored entries only, file entries only.
    int error = 0;
    // Read with libzip directly, so the check of the stored form does not go through the component
    // that wrote the file.
    zip_t* zip = zip_open(QFile::encodeName(url.toLocalFile()).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip, zip_uint64_t(i), 0, &st), 0);
        // The entries must be stored as they are. The manifest's compression field is checked
        // below as a fixed text and says nothing about this. Tests that search for a record's text
        // in the archive's bytes depend on it.
        EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
    }
    zip_close(zip);

    // Whole objects are compared, so a key added to the manifest fails here as well as one that is
    // missing.
    EXPECT_EQ(entryObject(entries, QStringLiteral("manifest.json")),
              (QJsonObject{{QStringLiteral("format_version"), QStringLiteral("1.1.0")},
                           {QStringLiteral("created_with"), QStringLiteral("Ovrin 1.1")},
                           {QStringLiteral("compression"), QStringLiteral("zip_deflate")},
                           {QStringLiteral("file_count"),
                            QJsonObject{{QStringLiteral("slides"), 3}, {QStringLiteral("blocks"), 3},
                                        // the missing file counts; the picture used twice counts once
                                        {QStringLiteral("images"), 2}}}}));
    // QJsonObject gives its keys sorted, whatever their order in the file. This line therefore
    // checks which keys there are; their order is checked in the text below.
    const QJsonObject metadata = entryObject(entries, QStringLiteral("metadata.json"));
    EXPECT_EQ(metadata.keys(), (QStringList{"audience", "author", "created_at", "description", "duration", "id",
                                            "modified_at", "purpose", "title"}));
    // Keys are written in ascending order.
    const QByteArray metadataText = entry(entries, QStringLiteral("metadata.json"));
    // Starting at -1 lets a key found at position 0 or later pass. A key that is not there gives
    // -1 itself, which is not greater than the position before it, so a missing key fails too.
    qsizetype previous = -1;
    for (const char* key : {"\"audience\"", "\"author\"", "\"created_at\"", "\"description\"", "\"duration\"",
                            "\"id\"", "\"modified_at\"", "\"purpose\"", "\"title\""}) {
        const qsizetype at = metadataText.indexOf(key);
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
    // The date was set as 1710408413123 milliseconds; the .123 is dropped and the time is written
    // in UTC.
    EXPECT_EQ(metadata.value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-14T09:26:53Z"));
    EXPECT_EQ(metadata.value(QStringLiteral("duration")).toString(), QStringLiteral(">1hr"));
    // Purposes are stored by their texts, in the order in which the presentation lists them.
    EXPECT_EQ(metadata.value(QStringLiteral("purpose")).toArray(),
              (QJsonArray{QStringLiteral("Update/Status"), QStringLiteral("Raise Money"), QStringLiteral("Motivate")}));
    EXPECT_TRUE(metadata.value(QStringLiteral("audience")).toObject().contains(QStringLiteral("goal_or_pain")));

    const QJsonObject sections = entryObject(entries, QStringLiteral("arc/sections.json"));
    const QJsonArray sectionList = sections.value(QStringLiteral("sections")).toArray();
    // One section for each kind, empty ones included. It has to stop the test, since the next
    // lines index the list.
    ASSERT_EQ(sectionList.size(), 6);
    EXPECT_EQ(sectionList[3].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("Turn"));
    // toArray() gives an empty array for a missing key too, so this shows that no blocks are
    // listed, whichever way that is stored.
    EXPECT_EQ(sectionList[3].toObject().value(QStringLiteral("block_ids")).toArray(), QJsonArray());

    const QJsonObject predefined = entryObject(entries, QStringLiteral("arc/blocks/block_001.json"));
    EXPECT_EQ(predefined.value(QStringLiteral("block_type")).toObject(),
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("predefined")},
                           {QStringLiteral("predefined_type"), QStringLiteral("Shock Stat")}}));
    const QJsonObject custom = entryObject(entries, QStringLiteral("arc/blocks/block_002.json"));
    // A custom block has a type and no predefined_type key. The reader tells the two kinds of
    // block apart by this object.
    EXPECT_EQ(custom.value(QStringLiteral("block_type")).toObject(),
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("custom")}}));
    EXPECT_EQ(custom.keys(), (QStringList{"block_type", "category", "description", "id", "main_idea", "name",
                                          "rhetoric", "slide_ids"}));

    const QJsonObject first = entryObject(entries, QStringLiteral("slides/slide_001.json"));
    EXPECT_EQ(first.keys(), (QStringList{"blocks", "content_arrangement", "id", "override_color", "uses_alt_scheme"}));
    const QJsonArray textBlocks = first.value(QStringLiteral("blocks")).toArray();
    // This text has no colour of its own, and the override_color key is left out instead of being
    // written as null. The next block has one and stores it as three components.
    EXPECT_EQ(textBlocks[0].toObject().keys(), (QStringList{"block_type", "content", "content_alignment", "id", "type"}));
    EXPECT_EQ(textBlocks[1].toObject().value(QStringLiteral("override_color")).toObject().keys(),
              (QStringList{"blue", "green", "red"}));
    EXPECT_EQ(textBlocks[5].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("presenterNotes"));

    const QJsonObject second = entryObject(entries, QStringLiteral("slides/slide_002.json"));
    EXPECT_FALSE(second.contains(QStringLiteral("override_color")));
    const QJsonArray mixed = second.value(QStringLiteral("blocks")).toArray();
    EXPECT_EQ(mixed[0].toObject().keys(),
              (QStringList{"block_type", "content_alignment", "corner_radius", "id", "image_height", "image_path", "type"}));
    // The picture is named by its file name alone, since the package holds it under images/ with
    // that name and the folder it came from has no meaning on another machine.
    EXPECT_EQ(mixed[0].toObject().value(QStringLiteral("image_path")).toString(), QFileInfo(png).fileName());
    // A path of this machine is never written: a picture is named by its name in the package alone.
    EXPECT_EQ(mixed[2].toObject().value(QStringLiteral("image_path")).toString(), QString());
    const QJsonObject table = mixed[1].toObject();
    // The table is the one block here that uses all of these keys; the reader has defaults for
    // several of them, as ReaderToleratesAndDefaults shows.
    EXPECT_EQ(table.keys(), (QStringList{"block_type", "column_count", "content_alignment", "has_header_column",
                                         "has_header_row", "highlighted_columns", "highlighted_rows", "id",
                                         "table_rows", "type"}));
    EXPECT_EQ(table.value(QStringLiteral("table_rows")).toArray()[1].toArray()[2].toObject(),
              (QJsonObject{{QStringLiteral("content"), QStringLiteral("42 %")}}));
    EXPECT_TRUE(table.value(QStringLiteral("column_count")).isDouble());

    // Every JSON entry: pretty printed, no null, ids in upper case; the package's own
    // records have snake_case keys (the theme keeps its own stored form).
    static const QRegularExpression lowerUuid(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    // Matches a key alone, because it asks for the colon after the closing quote. A value such as
    // "presenterNotes" has a capital inside too, but no colon follows it, so it does not count.
    static const QRegularExpression camelKey(QStringLiteral("\"[a-z]+[A-Z][A-Za-z]*\"\\s*:"));
    for (const auto& [name, data] : entries) {
        if (!name.endsWith(u".json"))
            continue;
        const QString content = QString::fromUtf8(data);
        // A line break, four spaces and a quote are what the first key of an object on its own
        // line looks like in the pretty form; a compact record has no such place.
        EXPECT_TRUE(content.contains(QStringLiteral("\n    \""))) << name.toStdString();
        EXPECT_FALSE(content.contains(QStringLiteral("null"))) << name.toStdString();
        EXPECT_FALSE(lowerUuid.match(content).hasMatch()) << name.toStdString();
        if (name != u"theme.json") {
            EXPECT_FALSE(camelKey.match(content).hasMatch()) << name.toStdString();
        }
    }
    // The theme is read with its own decoder and compared as a whole, since its keys follow other
    // rules than the package's records.
    EXPECT_TRUE(Theme::fromJson(QJsonDocument::fromJson(entry(entries, QStringLiteral("theme.json"))).object()) == p.theme);
}

// Covers the two ends of the numbering. Without blocks, slides and pictures their folders are
// missing from the archive, and loading must accept that. With 1,000 slides the three-digit
// numbers run out and the last record is slide_1000.json.
TEST_F(Package, EmptyArcGivesFourEntriesAndManySlidesGetWiderNumbers)
{
    const QUrl url = fileUrl(QStringLiteral("empty.ovrn"));
    OvrnFileManager::savePresentation(emptyPresentation(), url);
    QStringList names;
    for (const auto& e : readPackage(url.toLocalFile()))
        names.append(e.first);
    names.sort();
    EXPECT_EQ(names, (QStringList{"arc/sections.json", "manifest.json", "metadata.json", "theme.json"}));
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).arc.sections.size(), 0);

    Presentation many = emptyPresentation();
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::deepDive);
    for (int i = 0; i < 1000; ++i)
        block.slides.append(makeSlide({makeText(BlockType::body, QString::number(i))}));
    many.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    const QUrl manyUrl = fileUrl(QStringLiteral("many.ovrn"));
    OvrnFileManager::savePresentation(many, manyUrl);
    const Entries entries = readPackage(manyUrl.toLocalFile());
    // The last slide's id in the record numbered 1000 shows that the numbers follow the order of
    // the slides and start at 1.
    EXPECT_EQ(entryObject(entries, QStringLiteral("slides/slide_1000.json")).value(QStringLiteral("id")).toString(),
              json::uuidText(block.slides.last().id));
    EXPECT_EQ(OvrnFileManager::loadPresentation(manyUrl).allSlides().size(), 1000);
}

TEST_F(Package, VersionGate)
{
    const struct {
        const char* version;
        bool readable;
    } cases[] = {{"1.0.0", true},  {"1.1.0", true},   {"1.1.7", true},   {"1.1.x.0", true}, {"01.1.0", true},
                 {"+1.1.0", true}, {"1..1.0", true},  {"1.2.0", false},  {"2.0.0", false},  {"1.1", false},
                 {"1.1.0.0", false}, {"", false},     {"0.1.0", false},  {"1.-1.0", true},  {"1. 1.0", false}};
    for (const auto& c : cases)
        EXPECT_EQ(OvrnFileManager::isSupportedVersion(QString::fromLatin1(c.version)), c.readable) << c.version;

    Entries entries = basePackage();
    QJsonObject manifest = entryObject(entries, QStringLiteral("manifest.json"));
    manifest.insert(QStringLiteral("format_version"), QStringLiteral("1.2.0"));
    setEntry(entries, QStringLiteral("manifest.json"), manifest);
    // The version is checked before anything else is read.
    setEntry(entries, QStringLiteral("metadata.json"), QJsonArray{});
    try {
        load(entries);
        FAIL() << "a newer version loaded";
    } catch (const OvrnError& e) {
        // Metadata that is a list would give corruptedFile. Getting unsupportedVersion although
        // both records are wrong shows which is looked at first.
        EXPECT_EQ(e.kind(), OvrnError::Kind::unsupportedVersion);
        EXPECT_EQ(e.text(), QStringLiteral("1.2.0"));
        EXPECT_EQ(e.message(), QStringLiteral("Unsupported file format version: 1.2.0"));
    }

    manifest.insert(QStringLiteral("format_version"), QStringLiteral("1.0.0"));
    // A new package replaces the one with broken metadata. The manifest of the old one can be put
    // into it, since a manifest holds a version, fixed texts and counts but no ids.
    entries = basePackage();
    setEntry(entries, QStringLiteral("manifest.json"), manifest);
    EXPECT_EQ(load(entries).title, QStringLiteral("Quiet talk"));
}

// Each row breaks a valid package and names the exact text of the error. Some rows break two
// things at once, and the text then tells which one the reader meets first: slides come before the
// brief, a content block before its slide, and the audience before the duration.
TEST_F(Package, ReaderErrorsComeInTheirOrderWithTheirTexts)
{
    const QString badId = QStringLiteral("not-a-uuid");
    using Change = std::function<void(Entries&)>;
    // Turns an edit of the metadata object into a change of the package: it reads the record, lets
    // `edit` alter it and puts it back. The edit is held by copy, since the change runs later, in
    // the loop over the cases.
    const auto editMetadata = [](std::function<void(QJsonObject&)> edit) -> Change {
        return [edit](Entries& entries) {
            QJsonObject metadata = entryObject(entries, QStringLiteral("metadata.json"));
            edit(metadata);
            setEntry(entries, QStringLiteral("metadata.json"), metadata);
        };
    };
    // The same for the one slide of the base package.
    const auto editSlide = [](std::function<void(QJsonObject&)> edit) -> Change {
        return [edit](Entries& entries) {
            QJsonObject slide = entryObject(entries, QStringLiteral("slides/slide_001.json"));
            edit(slide);
            setEntry(entries, QStringLiteral("slides/slide_001.json"), slide);
        };
    };
    const auto badBlockId = [badId](QJsonObject& slide) {
        // QJsonValue hands out copies, so a change deep inside is put back level by level: the
        // block into the array, then the array into the slide. Without the last step the slide
        // would stay as it was.
        QJsonArray blocks = slide.value(QStringLiteral("blocks")).toArray();
        QJsonObject block = blocks[0].toObject();
        block.insert(QStringLiteral("id"), badId);
        blocks[0] = block;
        slide.insert(QStringLiteral("blocks"), blocks);
    };
    // Gives an edit that removes one key. It keeps the pointer and not a copy, so `key` has to be
    // a text that lives on, as the literals used here do.
    const auto without = [](const char* key) {
        return [key](QJsonObject& o) { o.remove(QString::fromLatin1(key)); };
    };

    const struct {
        const char* what;
        Change change;
        // Expected both as the error's text and as its message, since a corruptedFile error adds
        // nothing to its text.
        QString expected;
        bool ovrnError;
    } cases[] = {
        {"metadata list", [](Entries& e) { setEntry(e, QStringLiteral("metadata.json"), QJsonArray{1}); },
         QStringLiteral("metadata.json is not a dictionary"), true},
        {"story block id",
         [badId](Entries& e) {
             QJsonObject block = entryObject(e, QStringLiteral("arc/blocks/block_001.json"));
             block.insert(QStringLiteral("id"), badId);
             setEntry(e, QStringLiteral("arc/blocks/block_001.json"), block);
         },
         QStringLiteral("Invalid story block UUID: not-a-uuid"), true},
        {"slide id before the brief",
         [&](Entries& e) {
             // Both faults go into one package. The error names the slide although the audience is
             // missing as well, so slides are read before the brief is checked.
             editSlide([badId](QJsonObject& s) { s.insert(QStringLiteral("id"), badId); })(e);
             editMetadata(without("audience"))(e);
         },
         QStringLiteral("Invalid slide UUID: not-a-uuid"), true},
        {"content block id before slide id",
         editSlide([&](QJsonObject& s) {
             // The block's id and the slide's id are both wrong, and the block's is reported. The
             // different bad texts tell the two apart.
             badBlockId(s);
             s.insert(QStringLiteral("id"), QStringLiteral("also bad"));
         }),
         QStringLiteral("Invalid content block UUID: not-a-uuid"), true},
        {"section id",
         [badId](Entries& e) {
             QJsonObject index = entryObject(e, QStringLiteral("arc/sections.json"));
             QJsonArray sections = index.value(QStringLiteral("sections")).toArray();
             QJsonObject section = sections[0].toObject();
             section.insert(QStringLiteral("id"), badId);
             sections[0] = section;
             index.insert(QStringLiteral("sections"), sections);
             setEntry(e, QStringLiteral("arc/sections.json"), index);
         },
         QStringLiteral("Invalid section UUID: not-a-uuid"), true},
        {"audience before duration",
         editMetadata([](QJsonObject& m) {
             // With both keys gone the audience is the one reported.
             m.remove(QStringLiteral("audience"));
             m.remove(QStringLiteral("duration"));
         }),
         QStringLiteral("Missing audience in metadata.json"), true},
        {"duration as a number", editMetadata([](QJsonObject& m) { m.insert(QStringLiteral("duration"), 45); }),
         QStringLiteral("Missing or invalid duration in metadata.json"), true},
        {"presentation id", editMetadata([](QJsonObject& m) { m.insert(QStringLiteral("id"), QStringLiteral("x")); }),
         QStringLiteral("Missing or invalid presentation ID in metadata.json"), true},
        {"title", editMetadata(without("title")), QStringLiteral("Missing or invalid title in metadata.json"), true},
        {"purpose as one text",
         editMetadata([](QJsonObject& m) { m.insert(QStringLiteral("purpose"), QStringLiteral("Sell")); }),
         QStringLiteral("Missing or invalid purpose in metadata.json"), true},
        {"purpose with a number",
         editMetadata([](QJsonObject& m) { m.insert(QStringLiteral("purpose"), QJsonArray{QStringLiteral("Sell"), 3}); }),
         QStringLiteral("Missing or invalid purpose in metadata.json"), true},
    };
    for (const auto& c : cases) {
        // A new package for each row, so that one row's damage does not reach the next.
        Entries entries = basePackage();
        c.change(entries);
        try {
            load(entries);
            ADD_FAILURE() << c.what << " loaded";
        } catch (const OvrnError& e) {
            EXPECT_TRUE(c.ovrnError) << c.what;
            EXPECT_EQ(e.kind(), OvrnError::Kind::corruptedFile) << c.what;
            EXPECT_EQ(e.text(), c.expected) << c.what;
            EXPECT_EQ(e.message(), c.expected) << c.what;
        }
        // A load that fails halfway has to clear its work folder just as one that succeeds.
        EXPECT_TRUE(leftovers().isEmpty()) << c.what;
    }
}

// Failures that arise below the package reader: in the archive, in the folders it unpacks to, and
// in the JSON decoder. They reach the caller as they are, with the component's own type or text,
// and the work folder is removed in all of them.
TEST_F(Package, BrokenPackagesFailWithTheComponentsErrors)
{
    const Entries base = basePackage();
    const QString good = outside.filePath(QStringLiteral("good.ovrn"));
    writePackage(good, base);
    const QByteArray bytes = readAll(good);

    // A flipped byte inside the slide's data: the archive reads, the CRC-32 does not match.
    QByteArray damaged = bytes;
    // The record's text can be found in the archive's bytes because entries are stored
    // uncompressed.
    const qsizetype at = damaged.indexOf("\"content_arrangement\"");
    ASSERT_GT(at, 0);
    // Changes one letter inside the key and no length, so all sizes and offsets in the archive
    // still fit and the checksum alone tells that something is wrong.
    damaged[at + 2] = 'X';
    writeAll(outside.filePath(QStringLiteral("crc.ovrn")), damaged);
    // An archive's directory stands at its end, so the first half of the file has the start of the
    // data but no directory to read it by.
    writeAll(outside.filePath(QStringLiteral("truncated.ovrn")), bytes.left(bytes.size() / 2));
    writeAll(outside.filePath(QStringLiteral("text.ovrn")), "just some text, not an archive");
    for (const char* name : {"crc.ovrn", "truncated.ovrn", "text.ovrn"}) {
        EXPECT_THROW(OvrnFileManager::loadPresentation(QUrl::fromLocalFile(outside.filePath(QString::fromLatin1(name)))),
                     ZipError)
            << name;
        EXPECT_TRUE(leftovers().isEmpty()) << name;
    }

    // Loads the entries and looks for a piece of the error's text. A package that loads gives an
    // empty text, which does not contain the piece, so that fails as well.
    const auto failsWith = [&](Entries entries, const QString& fragment) {
        const QString error = loadError(entries);
        EXPECT_TRUE(error.contains(fragment)) << error.toStdString() << " / " << fragment.toStdString();
        EXPECT_TRUE(leftovers().isEmpty());
    };
    Entries noManifest = base;
    removeEntry(noManifest, QStringLiteral("manifest.json"));
    failsWith(noManifest, QStringLiteral("manifest.json"));
    Entries noTheme = base;
    removeEntry(noTheme, QStringLiteral("theme.json"));
    failsWith(noTheme, QStringLiteral("theme.json"));
    // With no entries at all the manifest is the record reported, since it is read before the
    // others.
    failsWith({}, QStringLiteral("manifest.json"));
    // A file where a folder of records belongs cannot be listed.
    for (const QString& folder : {QStringLiteral("slides"), QStringLiteral("arc/blocks"), QStringLiteral("images")}) {
        Entries fileForFolder = base;
        // The folder's own records go first, because one name cannot be a file and a folder in the
        // unpacked package. The base package has no pictures, so for images nothing is removed.
        fileForFolder.removeIf([&](const auto& e) { return e.first.startsWith(folder + u'/'); });
        fileForFolder.append({folder, QByteArray("not a folder")});
        failsWith(fileForFolder, QStringLiteral("Could not list"));
    }
    // A folder named like a record file is read like one, and cannot be.
    for (const QString& folder : {QStringLiteral("slides"), QStringLiteral("arc/blocks")}) {
        Entries folderForFile = base;
        // The entry inside makes extra.json a folder when the package is unpacked. Its name ends
        // like a record's, so it is opened as one and the load fails instead of passing it over.
        folderForFile.append({folder + QStringLiteral("/extra.json/inside.txt"), QByteArray("text")});
        failsWith(folderForFile, QStringLiteral("\u201cextra.json\u201d couldn\u2019t be opened"));
    }

    // JSON of the wrong shape fails with the decoder's error, not a crash.
    Entries wrongShape = base;
    QJsonObject manifest = entryObject(base, QStringLiteral("manifest.json"));
    // A number where the version's text belongs. This is a decoder error and not an unsupported
    // version, since there is no version to compare.
    manifest.insert(QStringLiteral("format_version"), 110);
    setEntry(wrongShape, QStringLiteral("manifest.json"), manifest);
    EXPECT_THROW(load(wrongShape), json::DecodingError);
    Entries bareString = base;
    // This is a JSON text that is neither an object nor a list, and it fails in the decoder. A
    // list gets as far as the reader's own check, which says that metadata.json is not a
    // dictionary.
    setEntry(bareString, QStringLiteral("metadata.json"), QByteArray("\"a string\""));
    EXPECT_THROW(load(bareString), json::DecodingError);
    Entries badAudience = base;
    QJsonObject metadata = entryObject(base, QStringLiteral("metadata.json"));
    // The key is there with the wrong type, which the decoder reports. A missing audience is found
    // by the reader itself and gives its corruptedFile text.
    metadata.insert(QStringLiteral("audience"), QStringLiteral("everyone"));
    setEntry(badAudience, QStringLiteral("metadata.json"), metadata);
    EXPECT_THROW(load(badAudience), json::DecodingError);
    Entries slideShape = base;
    // The id has the wrong type and the other keys are missing; either is enough to fail the
    // slide.
    setEntry(slideShape, QStringLiteral("slides/slide_001.json"), QJsonObject{{QStringLiteral("id"), 1}});
    EXPECT_THROW(load(slideShape), json::DecodingError);
    EXPECT_TRUE(leftovers().isEmpty());
}

// The summary gives title and description without a full load. The first half shows that it does
// not read the slides or unpack pictures; the second holds it to the load's error texts wherever
// the manifest, the metadata or the archive is at fault.
TEST_F(Package, TheSummaryReadsTheManifestAndMetadataAloneAndFailsAsTheLoadDoesOnThem)
{
    // A package with a picture and a slide record that fails the load: its summary reads
    // without touching either, and leaves nothing behind.
    Entries readable = basePackage();
    QJsonObject metadata = entryObject(readable, QStringLiteral("metadata.json"));
    metadata.insert(QStringLiteral("description"), QStringLiteral("About it"));
    setEntry(readable, QStringLiteral("metadata.json"), metadata);
    // Three mebibytes of picture, which a summary has no need to write anywhere.
    readable.append({QStringLiteral("images/photo.png"), QByteArray(3 << 20, 'p')});
    QJsonObject slide = entryObject(readable, QStringLiteral("slides/slide_001.json"));
    slide.insert(QStringLiteral("id"), QStringLiteral("not-a-uuid"));
    setEntry(readable, QStringLiteral("slides/slide_001.json"), slide);
    const QString path = outside.filePath(QStringLiteral("summary.ovrn"));
    writePackage(path, readable);
    test::CapturedOutput out;
    const OvrnFileManager::Summary summary = OvrnFileManager::loadSummary(QUrl::fromLocalFile(path));
    EXPECT_EQ(summary.title, QStringLiteral("Quiet talk"));
    EXPECT_EQ(summary.description, QStringLiteral("About it"));
    // A load reports each picture it unpacks as a line of output, so no output is one sign that
    // none was. The empty image folder below is the other.
    EXPECT_TRUE(out.lines().isEmpty()) << out.lines().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(ImagePickerService::tempImagesDirectory()).isEmpty());
    EXPECT_TRUE(leftovers().isEmpty());
    // The same entries fail a full load because of the slide's id. This shows that the slide was
    // really broken and that the summary did not look at it.
    EXPECT_FALSE(loadError(readable).isEmpty());

    // Where the manifest, the metadata or the archive fail, the summary fails with the load's text.
    using Change = std::function<void(Entries&)>;
    const auto editMetadata = [](std::function<void(QJsonObject&)> edit) -> Change {
        return [edit](Entries& entries) {
            QJsonObject changed = entryObject(entries, QStringLiteral("metadata.json"));
            edit(changed);
            setEntry(entries, QStringLiteral("metadata.json"), changed);
        };
    };
    // A row has no expected text. The load's own message is taken as the standard in the loop
    // below, so a new wording needs no change here as long as both ways of reading share it. One
    // row adds ./manifest.json, another spelling of the same file: the later entry counts for the
    // summary too.
    const struct {
        const char* what;
        Change change;
    } cases[] = {
        {"no manifest", [](Entries& e) { removeEntry(e, QStringLiteral("manifest.json")); }},
        {"a newer version",
         [](Entries& e) {
             QJsonObject manifest = entryObject(e, QStringLiteral("manifest.json"));
             manifest.insert(QStringLiteral("format_version"), QStringLiteral("1.2.0"));
             setEntry(e, QStringLiteral("manifest.json"), manifest);
         }},
        {"the later of two manifests",
         [](Entries& e) { e.append({QStringLiteral("./manifest.json"), QByteArray(R"({"format_version":"2.0.0"})")}); }},
        {"no metadata", [](Entries& e) { removeEntry(e, QStringLiteral("metadata.json")); }},
        {"metadata a folder",
         [](Entries& e) {
             // The record is removed first, since the entry below makes a folder of the same name.
             removeEntry(e, QStringLiteral("metadata.json"));
             e.append({QStringLiteral("metadata.json/inside.txt"), QByteArray("text")});
         }},
        {"metadata not JSON", [](Entries& e) { setEntry(e, QStringLiteral("metadata.json"), QByteArray("{")); }},
        {"no title", editMetadata([](QJsonObject& m) { m.remove(QStringLiteral("title")); })},
        {"no audience", editMetadata([](QJsonObject& m) { m.remove(QStringLiteral("audience")); })},
        {"an unsafe entry name", [](Entries& e) { e.append({QStringLiteral("../escaped.json"), QByteArray("x")}); }},
    };
    // Runs a read and gives its error's message, or an empty text when there was no error.
    const auto errorOf = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const Error& e) {
            return e.message();
        }
        return QString();
    };
    for (const auto& c : cases) {
        Entries entries = basePackage();
        c.change(entries);
        QFile::remove(path);
        writePackage(path, entries);
        const QUrl url = QUrl::fromLocalFile(path);
        const QString expected = errorOf([&] { OvrnFileManager::loadPresentation(url); });
        // Without this a row that broke nothing would pass, as two empty texts are equal.
        EXPECT_FALSE(expected.isEmpty()) << c.what;
        EXPECT_EQ(errorOf([&] { OvrnFileManager::loadSummary(url); }), expected) << c.what;
    }
    writeAll(path, "just some text, not an archive");
    EXPECT_THROW(OvrnFileManager::loadSummary(QUrl::fromLocalFile(path)), ZipError);
    EXPECT_TRUE(leftovers().isEmpty());
}

// Unpacks a package of six pictures of two mebibytes each, twelve in all. Sharing the work out
// must not show in the result: the files are whole, the later of two entries for one file wins,
// and of two damaged entries the earlier in the archive is reported.
TEST_F(Package, LargePackagesUnpackWholeAndFailAtTheirFirstDamagedEntry)
{
    // Enough image bytes for the unpacking to be shared out between threads.
    Entries entries = basePackage();
    QList<QByteArray> images;
    for (int i = 0; i < 6; ++i) {
        QByteArray bytes(2 << 20, Qt::Uninitialized);
        // Each picture counts up in steps of its own, 3 for img0 to 8 for img5: img2 begins 0, 5,
        // 10 and img4 begins 0, 7, 14. The start of a picture therefore identifies it in the
        // archive, and the added j / 4093 shifts the pattern along the way, so a piece written at
        // the wrong place is noticed.
        for (qsizetype j = 0; j < bytes.size(); ++j)
            bytes[j] = char((j * (i + 3) + j / 4093) & 0xff);
        images.append(bytes);
        entries.append({QStringLiteral("images/img%1.png").arg(i), bytes});
    }
    const QString good = outside.filePath(QStringLiteral("large.ovrn"));
    writePackage(good, entries);

    QTemporaryDir unpacked;
    OvrnFileManager::unzipArchive(QUrl::fromLocalFile(good), unpacked.path());
    for (int i = 0; i < images.size(); ++i)
        EXPECT_EQ(readAll(unpacked.filePath(QStringLiteral("images/img%1.png").arg(i))), images[i]) << i;

    // Two names for one file: the later entry's bytes are what stays.
    entries.append({QStringLiteral("images/./img0.png"), QByteArray("short")});
    const QString twice = outside.filePath(QStringLiteral("twice.ovrn"));
    writePackage(twice, entries);
    QTemporaryDir unpackedTwice;
    OvrnFileManager::unzipArchive(QUrl::fromLocalFile(twice), unpackedTwice.path());
    EXPECT_EQ(readAll(unpackedTwice.filePath(QStringLiteral("images/img0.png"))), QByteArray("short"));
    EXPECT_EQ(readAll(unpackedTwice.filePath(QStringLiteral("images/img5.png"))), images[5]);

    // Two damaged images: the error is always the earlier one's.
    QByteArray bytes = readAll(good);
    for (int i : {4, 2}) {
        // Finds the picture by its first 4,096 bytes, which differ between the pictures.
        const qsizetype at = bytes.indexOf(images[i].left(4096));
        ASSERT_GT(at, 0);
        // Flips one bit well inside the picture. Sizes and offsets stay right, so the checksum
        // finds it, and only after much of the entry has been read.
        bytes[at + 1000000] = char(bytes[at + 1000000] ^ 0x01);
    }
    const QString damaged = outside.filePath(QStringLiteral("damaged.ovrn"));
    writeAll(damaged, bytes);
    // Tried three times, since threads may reach the two damaged entries in a different order on
    // each run while the reported one must stay img2.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            OvrnFileManager::loadPresentation(QUrl::fromLocalFile(damaged));
            ADD_FAILURE() << "a damaged package loaded";
        } catch (const ZipError& e) {
            EXPECT_EQ(e.message().toStdString(), "Could not read images/img2.png from the archive: CRC error");
        }
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// Builds one package with many odd but acceptable values and loads it once. Unknown texts fall
// back to a default, unknown ids are skipped and missing keys are filled in, where a wrong type or
// a malformed id would fail the load.
TEST_F(Package, ReaderToleratesAndDefaults)
{
    Entries entries = basePackage();
    QJsonObject metadata = entryObject(entries, QStringLiteral("metadata.json"));
    // No known duration has this text, and it reads as thirty minutes. Of the two purposes below
    // the unknown one is left out and "Sell" stays.
    metadata.insert(QStringLiteral("duration"), QStringLiteral("45min"));
    metadata.insert(QStringLiteral("purpose"), QJsonArray{QStringLiteral("Sell"), QStringLiteral("Nothing")});
    metadata.insert(QStringLiteral("author"), QJsonValue::Null);
    metadata.remove(QStringLiteral("description"));
    // 11:26:53 at two hours ahead of UTC is 09:26:53 UTC, which is what the loaded date is
    // compared with.
    metadata.insert(QStringLiteral("created_at"), QStringLiteral("2025-03-14T11:26:53+02:00"));
    metadata.insert(QStringLiteral("modified_at"), QStringLiteral("2025-03-14T09:26:53.250Z"));
    setEntry(entries, QStringLiteral("metadata.json"), metadata);

    // A predefined block reads with its kind's own texts; an unknown kind reads as custom.
    QJsonObject block = entryObject(entries, QStringLiteral("arc/blocks/block_001.json"));
    // The block is a predefined one, so this name and the rhetoric below are not what the load
    // gives. Its main idea is taken from the record all the same.
    block.insert(QStringLiteral("name"), QStringLiteral("Renamed"));
    block.insert(QStringLiteral("rhetoric"), QJsonObject{{QStringLiteral("ethos"), QStringLiteral("high")},
                                                          {QStringLiteral("logos"), QStringLiteral("high")},
                                                          {QStringLiteral("pathos"), QStringLiteral("high")}});
    setEntry(entries, QStringLiteral("arc/blocks/block_001.json"), block);
    // Copied after the changes above, so the second block has the name "Renamed" and high rhetoric
    // in its record too. Read as custom, it shows these stored values where the first block shows
    // those of its kind.
    QJsonObject unknownKind = block;
    const QString secondId = json::uuidText(QUuid::createUuid());
    unknownKind.insert(QStringLiteral("id"), secondId);
    unknownKind.insert(QStringLiteral("block_type"), QJsonObject{{QStringLiteral("type"), QStringLiteral("predefined")},
                                                                 {QStringLiteral("predefined_type"), QStringLiteral("No Such Beat")}});
    // Slides: an unknown block kind alone gives the default blocks; an empty list stays
    // empty; odd texts and missing table keys take their defaults.
    const QString oddId = json::uuidText(QUuid::createUuid());
    const QString emptyId = json::uuidText(QUuid::createUuid());
    const QString tableId = json::uuidText(QUuid::createUuid());
    // Five ids, one of them twice and one of no slide. The repeated id gives its slide twice and
    // the unknown one is dropped, so the block has four slides.
    unknownKind.insert(QStringLiteral("slide_ids"), QJsonArray{oddId, emptyId, tableId, oddId, QStringLiteral("nowhere")});
    setEntry(entries, QStringLiteral("arc/blocks/block_002.json"), unknownKind);
    // Makes a block record with a new id and an alignment that does not exist, so each block has
    // to fall back to the default of its kind: center for a table or a picture, leading for a
    // text. `kind` goes into block_type and `type` into type.
    const auto blockRecord = [](const char* kind, const char* type, QJsonObject extra = {}) {
        extra.insert(QStringLiteral("id"), json::uuidText(QUuid::createUuid()));
        extra.insert(QStringLiteral("block_type"), QString::fromLatin1(kind));
        extra.insert(QStringLiteral("type"), QString::fromLatin1(type));
        extra.insert(QStringLiteral("content_alignment"), QStringLiteral("justified"));
        return extra;
    };
    // The one block is of an unknown kind and is left out, and a slide emptied in this way gets
    // two default blocks. The arrangement "middle" is unknown too and reads as top.
    setEntry(entries, QStringLiteral("slides/slide_002.json"),
             QJsonObject{{QStringLiteral("id"), oddId}, {QStringLiteral("content_arrangement"), QStringLiteral("middle")},
                         {QStringLiteral("uses_alt_scheme"), true},
                         {QStringLiteral("blocks"), QJsonArray{blockRecord("video", "video")}}});
    setEntry(entries, QStringLiteral("slides/slide_003.json"),
             QJsonObject{{QStringLiteral("id"), emptyId}, {QStringLiteral("content_arrangement"), QStringLiteral("top")},
                         {QStringLiteral("uses_alt_scheme"), false}, {QStringLiteral("blocks"), QJsonArray{}}});
    // A row with one cell and a row with none. Both come back as they are, not filled up to the
    // table's three columns.
    const QJsonArray rows{QJsonArray{QJsonObject{{QStringLiteral("content"), QStringLiteral("a")}}}, QJsonArray{}};
    // The first table repeats a highlighted row and names row 5, which it does not have; both 2
    // and 5 are kept, once each. The next two have column counts of 1e12 and -4, which are read as
    // given, with no cells made for them.
    setEntry(entries, QStringLiteral("slides/slide_004.json"),
             QJsonObject{{QStringLiteral("id"), tableId}, {QStringLiteral("content_arrangement"), QStringLiteral("bottom")},
                         {QStringLiteral("uses_alt_scheme"), false},
                         {QStringLiteral("blocks"),
                          QJsonArray{blockRecord("table", "table", {{QStringLiteral("table_rows"), rows},
                                                                    {QStringLiteral("highlighted_rows"), QJsonArray{2, 2, 5}}}),
                                     blockRecord("table", "table", {{QStringLiteral("column_count"), 1e12}}),
                                     blockRecord("table", "table", {{QStringLiteral("column_count"), -4}}),
                                     blockRecord("text", "sparkle"), blockRecord("image", "image")}}});
    // Files without the exact extension are not read.
    setEntry(entries, QStringLiteral("slides/slide_005.JSON"), QByteArray("not json"));
    // If the reader took up either of these two files, its text would fail the load. That the load
    // succeeds is the proof that they are passed over.
    setEntry(entries, QStringLiteral("arc/blocks/notes.txt"), QByteArray("not json"));
    // The section lists the new block, an unknown id and the first block in lower case.
    QJsonObject index = entryObject(entries, QStringLiteral("arc/sections.json"));
    QJsonArray sections = index.value(QStringLiteral("sections")).toArray();
    QJsonObject section = sections[0].toObject();
    const QString firstId = section.value(QStringLiteral("block_ids")).toArray()[0].toString();
    // Four ids give two blocks. The unknown id is skipped, and the first block's id in lower case
    // does not add it again.
    section.insert(QStringLiteral("block_ids"), QJsonArray{firstId, secondId, QStringLiteral("unknown"), firstId.toLower()});
    section.insert(QStringLiteral("type"), QStringLiteral("No such section"));
    sections[0] = section;
    index.insert(QStringLiteral("sections"), sections);
    setEntry(entries, QStringLiteral("arc/sections.json"), index);

    // One load for all the changes above; the checks that follow go through them in the order in
    // which they were made.
    const Presentation p = load(entries);
    EXPECT_EQ(p.duration, PresentationDuration::thirtyMinutes);
    EXPECT_EQ(p.purpose, QList<PresentationPurpose>{PresentationPurpose::sell});
    EXPECT_EQ(p.author, QString());
    EXPECT_EQ(p.description, QString());
    EXPECT_EQ(p.createdAt, at("2025-03-14T09:26:53Z"));
    // The loaded date is the time of the load, not the stored one. A minute's room allows for a
    // slow run.
    EXPECT_LT(qAbs(p.modifiedAt.secsTo(QDateTime::currentDateTimeUtc())), 60); // fractional seconds: now

    ASSERT_EQ(p.arc.sections.size(), 1);
    EXPECT_EQ(p.arc.sections[0].type, StorySectionType::core);
    const QList<StoryBlock>& blocks = p.arc.sections[0].blocks;
    ASSERT_EQ(blocks.size(), 2);
    // The name comes from the block's kind and not from the record, where it was changed to
    // "Renamed".
    EXPECT_EQ(blocks[0].name, PredefinedBlockType(PredefinedBlockType::hardQuestion).displayName());
    EXPECT_EQ(blocks[0].rhetoric, PredefinedBlockType(PredefinedBlockType::hardQuestion).rhetoric());
    EXPECT_EQ(blocks[0].mainIdea, QStringLiteral("Why?"));
    EXPECT_TRUE(blocks[1].blockType.isCustom());
    EXPECT_EQ(blocks[1].name, QStringLiteral("Renamed"));
    EXPECT_EQ(blocks[1].rhetoric.ethos, RhetoricValue::high);

    const QList<Slide>& slides = blocks[1].slides;
    ASSERT_EQ(slides.size(), 4); // the odd slide twice, the unknown id skipped
    EXPECT_EQ(slides[0].blocks.size(), 2);
    // The first of the two blocks that a slide gets when none of its own could be read.
    EXPECT_EQ(slides[0].blocks[0].textBlock()->content, QStringLiteral("Everything starts here"));
    EXPECT_EQ(slides[0].contentArrangement, ContentArrangement::top);
    EXPECT_TRUE(slides[0].usesAltScheme);
    // Stored blank: stays blank (only the slide whose blocks were all left out gets the defaults).
    EXPECT_TRUE(slides[1].blocks.isEmpty());
    // The slide listed twice appears as the first and the last, with the same id.
    EXPECT_EQ(slides[3].id, slides[0].id);

    const QList<ContentBlock>& mixed = slides[2].blocks;
    ASSERT_EQ(mixed.size(), 5);
    const TableBlock* table = mixed[0].tableBlock();
    // This table's record has no column count and no header keys: it gets three columns, a header
    // row and no header column.
    EXPECT_EQ(table->columnCount, 3);
    EXPECT_TRUE(table->hasHeaderRow);
    EXPECT_FALSE(table->hasHeaderColumn);
    EXPECT_EQ(table->contentAlignment, ContentAlignment::center);
    EXPECT_EQ(table->rows, (QList<QList<TableCell>>{{TableCell{QStringLiteral("a")}}, {}}));
    EXPECT_EQ(table->highlightedRows, (QSet<qint64>{2, 5}));
    // The count is kept as a number, and the table has no rows since its record lists none.
    // Reading it must not set aside room for that many cells.
    EXPECT_EQ(mixed[1].tableBlock()->columnCount, qint64(1e12));
    EXPECT_TRUE(mixed[1].tableBlock()->rows.isEmpty());
    EXPECT_EQ(mixed[2].tableBlock()->columnCount, -4);
    EXPECT_EQ(mixed[3].textBlock()->type, BlockType::body);
    EXPECT_EQ(mixed[3].textBlock()->contentAlignment, ContentAlignment::leading);
    // Height, path and alignment were missing or unknown in this record, so these are the reader's
    // defaults for a picture.
    EXPECT_EQ(mixed[4].imageBlock()->imageHeight, 200);
    EXPECT_EQ(mixed[4].imageBlock()->imagePath, QString());
    EXPECT_EQ(mixed[4].imageBlock()->contentAlignment, ContentAlignment::center);
}

// Entry names that would lead out of the folder a package is unpacked to. The load has to fail
// over the name itself, and no file may appear at the places the names point to. Link entries are
// treated differently: they are skipped and the package still loads.
TEST_F(Package, HostileEntryNamesFailWithoutWritingOutsideTheWorkFolder)
{
    const Entries base = basePackage();
    const QString victim = outside.filePath(QStringLiteral("victim/escaped.json"));
    // One step up from a work folder in the private folder is the private folder itself, so that
    // is where the first two names would land.
    const QString workParent = AppPaths::privateFolder();
    const QString cases[] = {
        QStringLiteral("../escaped.json"),
        QStringLiteral("images/../../escaped.json"),
        QStringLiteral("slides/../../../../../../../../../../..") + outside.filePath(QStringLiteral("victim/escaped.json")),
        outside.filePath(QStringLiteral("victim/escaped.json")),
    };
    // The first two names climb above the work folder, one of them by way of a folder that belongs
    // in a package. The third climbs as far as the root and down again to the victim's path, and
    // the last is that path itself.
    for (const QString& name : cases) {
        Entries entries = base;
        // Placed first, so a reader that wrote entries in order would write it.
        entries.prepend({name, QByteArray("owned")});
        const QString error = loadError(entries);
        EXPECT_TRUE(error.contains(QStringLiteral("Unsafe entry name"))) << name.toStdString() << ": " << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(victim)) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(workParent + QStringLiteral("/escaped.json"))) << name.toStdString();
        EXPECT_TRUE(leftovers().isEmpty()) << name.toStdString();
    }

    // Link entries are skipped: no link is made and nothing is read through one.
    Entries withLink = base;
    QJsonObject slide = entryObject(base, QStringLiteral("slides/slide_001.json"));
    QJsonArray blocks = slide.value(QStringLiteral("blocks")).toArray();
    // The slide asks for the very name that the link entry has, so a link that was made would be
    // read as this picture.
    blocks.append(imageRecord(QStringLiteral("link.png")));
    slide.insert(QStringLiteral("blocks"), blocks);
    setEntry(withLink, QStringLiteral("slides/slide_001.json"), slide);
    writeAll(outside.filePath(QStringLiteral("secret.txt")), "secret");
    // The second link stands where the folder of block records belongs and points at the root.
    // Links come first in the archive, so a reader that made it would write block_001.json through
    // it.
    const Presentation p = load(withLink, {{QStringLiteral("images/link.png"), QFile::encodeName(outside.filePath(QStringLiteral("secret.txt")))},
                                           {QStringLiteral("arc/blocks"), QByteArray("/")}});
    // No picture was unpacked under this name, so the path stays the text of the record.
    EXPECT_EQ(p.allSlides()[0].blocks.last().imageBlock()->imagePath, QStringLiteral("link.png"));
    // Looks through all levels, since each read unpacks to a folder of its own inside the image
    // folder. The System filter lets the listing include links whose target is missing.
    QDirIterator made(ImagePickerService::tempImagesDirectory(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (made.hasNext())
        EXPECT_NE(made.nextFileInfo().fileName(), QStringLiteral("link.png"));
    // The block record was read from a real folder in spite of the link of the same name.
    EXPECT_EQ(p.arc.sections[0].blocks.size(), 1);
    EXPECT_TRUE(leftovers().isEmpty());
}

// The archive says how large an entry is before it is unpacked. One package claims a single entry
// of one byte over 1 GiB, the other five entries of exactly 1 GiB each; both are refused by these
// claims, while the real data is four bytes per entry.
TEST_F(Package, AbsurdDeclaredSizesFailBeforeAnythingIsWritten)
{
    // libzip writes true sizes; the declared ones are patched afterwards in both headers.
    const auto patched = [&](const QString& path, const QList<QByteArray>& names, quint32 declared) {
        QByteArray bytes = readAll(path);
        for (const QByteArray& name : names) {
            // An entry's size stands in two places: in the header before its data and in the
            // directory at the end. Each is found by its signature, with the size and the name at
            // fixed distances from it. Both are changed alike, so that the size is what fails and
            // not a difference between the two.
            for (const auto& [signature, sizeOffset, nameOffset] :
                 {std::tuple{QByteArray("PK\x03\x04", 4), 22, 30}, std::tuple{QByteArray("PK\x01\x02", 4), 24, 46}}) {
                qsizetype at = -1;
                // Goes on one byte after the last find, so all headers in the file are looked at
                // and the one with the wanted name is picked out.
                while ((at = bytes.indexOf(signature, at + 1)) >= 0) {
                    if (bytes.mid(at + nameOffset, name.size()) != name)
                        continue;
                    // Lowest byte first: (1 << 30) + 1 is 0x40000001 and is written as 01 00 00
                    // 40.
                    for (int i = 0; i < 4; ++i)
                        bytes[at + sizeOffset + i] = char((declared >> (8 * i)) & 0xff);
                }
            }
        }
        writeAll(path, bytes);
    };

    Entries entries = basePackage();
    entries.append({QStringLiteral("images/huge.png"), QByteArray("tiny")});
    const QString one = outside.filePath(QStringLiteral("huge.ovrn"));
    writePackage(one, entries);
    // One byte more than each of the entries in the second package, which has to be refused for
    // its total.
    patched(one, {"images/huge.png"}, (1u << 30) + 1);

    Entries many = basePackage();
    QList<QByteArray> names;
    for (int i = 0; i < 5; ++i) {
        names.append("images/big" + QByteArray::number(i) + ".png");
        many.append({QString::fromLatin1(names.last()), QByteArray("tiny")});
    }
    const QString total = outside.filePath(QStringLiteral("total.ovrn"));
    writePackage(total, many);
    // Five times 1 GiB makes 5 GiB, while each of the claims still fits into the four bytes of the
    // field.
    patched(total, names, 1u << 30);

    for (const QString& path : {one, total}) {
        try {
            OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path));
            ADD_FAILURE() << "loaded " << path.toStdString();
        } catch (const OvrnError& e) {
            EXPECT_EQ(e.kind(), OvrnError::Kind::corruptedFile);
            EXPECT_TRUE(e.text().contains(QStringLiteral("too large"))) << e.text().toStdString();
        }
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// A record may name a picture by any text. Names that lead out of the package are kept as text
// when it is read, are not opened when it is saved again, and are then written as empty, so a file
// elsewhere on the machine does not get into a package.
TEST_F(Package, ImagePathsOutsideThePackageAreNeverFollowed)
{
    writeAll(outside.filePath(QStringLiteral("private.png")), "private bytes");
    Entries entries = basePackage();
    // The first path leads to a file that exists and could be read, so leaving it out is a
    // decision and not a failure to find it. The last one is a plain name for which the package
    // has no picture.
    const QStringList stored = {outside.filePath(QStringLiteral("private.png")), QStringLiteral("../../private.png"),
                                QStringLiteral("images/../manifest.json"), QStringLiteral("/etc/passwd"),
                                QStringLiteral("absent.png")};
    QJsonObject slide = entryObject(entries, QStringLiteral("slides/slide_001.json"));
    QJsonArray blocks;
    for (const QString& path : stored)
        blocks.append(imageRecord(path));
    slide.insert(QStringLiteral("blocks"), blocks);
    setEntry(entries, QStringLiteral("slides/slide_001.json"), slide);

    // Read: every path stays as text.
    const Presentation p = load(entries);
    QStringList paths;
    const QList<Slide> slides = p.allSlides();
    for (const ContentBlock& block : slides[0].blocks)
        paths.append(block.imageBlock()->imagePath);
    // Loading leaves the texts as they were stored, in their order, and does not fail over them.
    EXPECT_EQ(paths, stored);

    // Saved again: nothing outside the image folder is opened or packed.
    test::CapturedOutput out;
    const QUrl url = fileUrl(QStringLiteral("resaved.ovrn"));
    OvrnFileManager::savePresentation(p, url);
    EXPECT_FALSE(out.text().contains(QStringLiteral("Packaged image")));
    const Entries resaved = readPackage(url.toLocalFile());
    for (const auto& e : resaved)
        EXPECT_FALSE(e.first.startsWith(u"images/")) << e.first.toStdString();
    QStringList written;
    for (const QJsonValue& block : entryObject(resaved, QStringLiteral("slides/slide_001.json")).value(QStringLiteral("blocks")).toArray())
        written.append(block.toObject().value(QStringLiteral("image_path")).toString());
    // A record names a picture only by a name in the package, never by a path.
    EXPECT_EQ(written, (QStringList{{}, {}, {}, {}, QStringLiteral("absent.png")}));
    // The manifest counts the different pictures that the slides name, not those that were packed:
    // five here, with none in the package.
    EXPECT_EQ(entryObject(resaved, QStringLiteral("manifest.json")).value(QStringLiteral("file_count")).toObject().value(QStringLiteral("images")).toInt(), 5);
}

// Three pictures in four blocks. The one used twice is packed once, and the two whose names cannot
// be used, one starting with a dot and one already taken, are packed under new names that their
// blocks then refer to.
TEST_F(Package, ImagesArePackedOnceAndHiddenOrClashingNamesGetFreshOnes)
{
    const QString folder = ImagePickerService::tempImagesDirectory();
    const QString shared = imagePath("shared");
    const QString hidden = folder + QStringLiteral("/.hidden.png");
    writeAll(hidden, "hidden");
    // The same file name as the shared picture's, in a folder below. The name alone does not
    // identify a picture; packed under it, one of the two would replace the other.
    const QString clash = folder + QStringLiteral("/sub/") + QFileInfo(shared).fileName();
    writeAll(clash, "clash");

    Presentation p = emptyPresentation();
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::proofPoint);
    // The shared picture is met first and keeps its name; the clashing one comes later and has to
    // give way. Turned round, the clashing one would be first.
    block.slides = {makeSlide({makeImage(shared), makeImage(hidden)}), makeSlide({makeImage(clash), makeImage(shared)})};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::core, {block}}};
    const QUrl url = fileUrl(QStringLiteral("images.ovrn"));
    test::CapturedOutput out;
    OvrnFileManager::savePresentation(p, url);
    const QStringList packedLines = out.lines().filter(QStringLiteral("[OvrnFileManager] Packaged image: "));
    EXPECT_EQ(packedLines.size(), 3) << out.text().toStdString();
    EXPECT_EQ(packedLines.first(), QStringLiteral("[OvrnFileManager] Packaged image: ") + QFileInfo(shared).fileName());

    const Entries entries = readPackage(url.toLocalFile());
    QMap<QString, QByteArray> images;
    for (const auto& [name, data] : entries) {
        // The first seven characters are "images/", which the records leave out when they name a
        // picture.
        if (name.startsWith(u"images/"))
            images.insert(name.mid(7), data);
    }
    EXPECT_EQ(images.size(), 3);
    QStringList written;
    for (const QString& s : {QStringLiteral("slides/slide_001.json"), QStringLiteral("slides/slide_002.json")}) {
        for (const QJsonValue& b : entryObject(entries, s).value(QStringLiteral("blocks")).toArray())
            written.append(b.toObject().value(QStringLiteral("image_path")).toString());
    }
    // The four names in the order of the blocks: 0 and 3 are the shared picture, 1 the hidden one
    // and 2 the clashing one.
    EXPECT_EQ(written[0], QFileInfo(shared).fileName());
    EXPECT_EQ(written[3], written[0]);
    for (int i : {1, 2}) {
        EXPECT_FALSE(written[i].startsWith(u'.'));
        EXPECT_NE(written[i], written[0]);
        // The new name in the record must be the one the picture is stored under, or the block
        // would lose its picture on the next load.
        EXPECT_TRUE(images.contains(written[i])) << written[i].toStdString();
    }
    EXPECT_EQ(images.value(written[1]), QByteArray("hidden"));
    EXPECT_EQ(images.value(written[2]), QByteArray("clash"));
    EXPECT_EQ(entryObject(entries, QStringLiteral("manifest.json")).value(QStringLiteral("file_count")).toObject().value(QStringLiteral("images")).toInt(), 3);

    // Read back, each block shows its own picture.
    const Presentation loaded = OvrnFileManager::loadPresentation(url);
    const QList<Slide> slides = loaded.allSlides();
    // The bytes are compared through the loaded paths, so this covers the new names on the way
    // back as well.
    EXPECT_EQ(readAll(slides[0].blocks[1].imageBlock()->imagePath), QByteArray("hidden"));
    EXPECT_EQ(readAll(slides[1].blocks[0].imageBlock()->imagePath), QByteArray("clash"));
    EXPECT_EQ(readAll(slides[1].blocks[1].imageBlock()->imagePath), QByteArray("shared"));
}

// Each read of a package unpacks its pictures into a folder of its own, so that no copy is shared
// between the documents of two reads, and each goes with its document.
TEST_F(Package, EachReadUnpacksItsPicturesIntoAFolderOfItsOwn)
{
    const auto [url, name] = savedWithPicture("original", QStringLiteral("twice.ovrn"));
    const auto imageOf = [](const Presentation& loaded) { return loaded.allSlides()[0].blocks[0].imageBlock()->imagePath; };
    OvrnFileManager::PictureNames names;
    const QString first = imageOf(OvrnFileManager::loadPresentation(url, nullptr, &names));
    // The load can also tell which name in the package each unpacked picture had, keyed by the
    // path it was unpacked to.
    EXPECT_EQ(names, (OvrnFileManager::PictureNames{{first, name}}));
    // Changes the first read's copy. The second read still gets the original bytes and leaves this
    // change alone, which could not both hold if they shared a file.
    writeAll(first, "edited in place");
    const QString second = imageOf(OvrnFileManager::loadPresentation(url));
    EXPECT_EQ(QFileInfo(second).fileName(), name);
    EXPECT_NE(QFileInfo(second).path(), QFileInfo(first).path());
    EXPECT_TRUE(QFileInfo(second).path().startsWith(ImagePickerService::tempImagesDirectory() + u'/'));
    EXPECT_EQ(readAll(second), QByteArray("original"));
    EXPECT_EQ(readAll(first), QByteArray("edited in place"));
}

// Two packages name different pictures alike. The one loaded first must not decide what the other
// shows, nor what is written when the other is saved again.
TEST_F(Package, APicturePlantedUnderAPackagesImageNameIsNeitherShownNorSaved)
{
    const auto [genuineUrl, name] = savedWithPicture("genuine picture", QStringLiteral("genuine.ovrn"));

    // A hostile package brings a picture of its own under the genuine package's image name.
    Entries hostile = basePackage();
    setEntry(hostile, QStringLiteral("images/") + name, QByteArray("planted picture"));
    QJsonObject slide = entryObject(hostile, QStringLiteral("slides/slide_001.json"));
    slide.insert(QStringLiteral("blocks"), QJsonArray{imageRecord(name)});
    setEntry(hostile, QStringLiteral("slides/slide_001.json"), slide);
    // Loaded before the genuine package, so its picture already lies in the image folder when the
    // other one is opened.
    const QString planted = load(hostile).allSlides()[0].blocks[0].imageBlock()->imagePath;
    EXPECT_EQ(readAll(planted), QByteArray("planted picture"));

    const Presentation opened = OvrnFileManager::loadPresentation(genuineUrl);
    const QString shown = opened.allSlides()[0].blocks[0].imageBlock()->imagePath;
    EXPECT_NE(shown, planted);
    EXPECT_EQ(readAll(shown), QByteArray("genuine picture"));
    EXPECT_EQ(readAll(planted), QByteArray("planted picture"));

    const QUrl resaved = fileUrl(QStringLiteral("resaved.ovrn"));
    OvrnFileManager::savePresentation(opened, resaved);
    const Entries entries = readPackage(resaved.toLocalFile());
    // The name is taken from the saved record and not assumed, since a save may give a picture a
    // new one.
    const QString packed = entryObject(entries, QStringLiteral("slides/slide_001.json"))
                               .value(QStringLiteral("blocks")).toArray()[0].toObject()
                               .value(QStringLiteral("image_path")).toString();
    EXPECT_EQ(entry(entries, QStringLiteral("images/") + packed), QByteArray("genuine picture"));
}

// One package holds two entries with exactly the same name. The later one's content is used, but
// the earlier one is not passed over: its checksum, its header and its claimed size still fail the
// load.
TEST_F(Package, OfTwoEntriesOfOneNameTheLaterWinsAndBothAreChecked)
{
    // The archive writer keeps one entry per name, so the earlier one is written under a
    // stand-in name of the same length and renamed in the file's bytes afterwards.
    const QString name = QStringLiteral("metadata.json");
    const QByteArray standIn = "metadata.js0n";
    const Entries base = basePackage();
    // The base package's metadata with another title, so the loaded title tells which of the two
    // entries was used.
    const auto withTitle = [&](const QString& title) {
        QJsonObject metadata = entryObject(base, name);
        metadata.insert(QStringLiteral("title"), title);
        return json::pretty(metadata);
    };
    // Writes a package with `earlier` as its first entry and `later` as its last, makes the two
    // names equal in the bytes and then lets `damage` change the file. The damage comes after the
    // renaming, so it can look for the final content.
    const auto twoEntries = [&](const QByteArray& earlier, const QByteArray& later, const std::function<void(QByteArray&)>& damage) {
        Entries entries = base;
        removeEntry(entries, name);
        entries.prepend({QString::fromLatin1(standIn), earlier});
        entries.append({name, later});
        const QString path = outside.filePath(QStringLiteral("twice-named.ovrn"));
        QFile::remove(path);
        writePackage(path, entries);
        QByteArray bytes = readAll(path);
        // Changes the name both before the entry's data and in the directory at the end. The two
        // names have 13 characters each, so nothing in the file moves and all offsets still fit.
        bytes.replace(standIn, name.toLatin1());
        damage(bytes);
        writeAll(path, bytes);
        return QUrl::fromLocalFile(path);
    };
    const auto untouched = [](QByteArray&) {};

    EXPECT_EQ(OvrnFileManager::loadPresentation(twoEntries(withTitle(QStringLiteral("Earlier")), withTitle(QStringLiteral("Later")), untouched)).title,
              QStringLiteral("Later"));
    // The archive lists both, in stored order.
    Entries listed = readPackage(twoEntries("a", "b", untouched).toLocalFile());
    listed.removeIf([&](const auto& e) { return e.first != name; });
    EXPECT_EQ(listed, (Entries{{name, QByteArray("a")}, {name, QByteArray("b")}}));

    // The earlier entry's bytes are damaged: its CRC-32 still fails the load.
    const QByteArray earlier = withTitle(QStringLiteral("Earlier"));
    const QUrl damaged = twoEntries(earlier, withTitle(QStringLiteral("Later")), [&](QByteArray& bytes) {
        const qsizetype at = bytes.indexOf(earlier);
        ASSERT_GT(at, 0);
        // Flips one bit inside the earlier record. The later one, whose content would be used, is
        // whole, so the failure can come from the earlier one alone.
        bytes[at + 5] = char(bytes[at + 5] ^ 0x20);
    });
    EXPECT_THROW(OvrnFileManager::loadPresentation(damaged), ZipError);
    // The earlier entry's local header names another file than its central record does.
    const QUrl inconsistent = twoEntries(earlier, withTitle(QStringLiteral("Later")), [&](QByteArray& bytes) {
        // The earlier entry is the first in the file, so the first header found is its own. The
        // name starts 30 bytes in, and its first letter becomes X while the directory keeps the
        // right name.
        const qsizetype header = bytes.indexOf(QByteArray("PK\x03\x04", 4)); // the earlier entry's
        ASSERT_GE(header, 0);
        bytes[header + 30] = 'X';
    });
    EXPECT_THROW(OvrnFileManager::loadPresentation(inconsistent), ZipError);
    // The earlier entry claims an absurd size: refused before anything is written.
    const QUrl huge = twoEntries(earlier, withTitle(QStringLiteral("Later")), [&](QByteArray& bytes) {
        for (const QByteArray& signature : {QByteArray("PK\x03\x04", 4), QByteArray("PK\x01\x02", 4)}) {
            const qsizetype record = bytes.indexOf(signature);
            // The third byte of the signature tells the two records apart: 3 is the header before
            // the data, with the size at 22, and 1 the directory record, with the size at 24. The
            // first find of each belongs to the earlier entry.
            const int sizeAt = signature[2] == 3 ? 22 : 24;
            for (int i = 0; i < 4; ++i)
                bytes[record + sizeAt + i] = char(((quint32(1) << 30) + 1) >> (8 * i));
        }
    });
    // Expects the common base type, since this refusal may come from another place than the
    // archive errors above.
    EXPECT_THROW(OvrnFileManager::loadPresentation(huge), Error);
    EXPECT_TRUE(leftovers().isEmpty());
}

// The pictures of a package have to go to the application's own image folder. If that folder turns
// out to be a link, the load fails as a whole instead of opening without pictures or writing them
// to where the link leads.
TEST_F(Package, AnImageFolderThatFailsItsChecksFailsTheLoad)
{
    const QUrl url = savedWithPicture("original", QStringLiteral("linked.ovrn")).first;

    // The image folder is replaced by a link to a folder elsewhere: nothing is moved there.
    const QString images = AppPaths::imagesFolder();
    // The folder has to go before a link can take its name.
    QDir(images).removeRecursively();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), images));
    EXPECT_THROW(OvrnFileManager::loadPresentation(url), Error);
    // An empty target shows that the check comes before any picture is put into the folder.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_TRUE(leftovers().isEmpty());
}

// Out of file descriptors while a package is unpacked: the failure carries the failing open's
// cause, too many files open, is never taken for a full disk, and names the entry, not where it
// was to go. In a process of its own, where running out leaves the test's other threads and the
// sanitizers alone.
TEST_F(Package, RunningOutOfOpenFilesWhileUnpackingIsNamedSo)
{
    // The rest runs in the separate process alone; where this gives false, the test ends here.
    if (!test::inOwnProcess())
        return;
    Entries entries = basePackage();
    for (int i = 0; i < 40; ++i)
        entries.append({QStringLiteral("images/img%1.png").arg(i), QByteArray("picture")});
    const QString path = outside.filePath(QStringLiteral("many.ovrn"));
    writePackage(path, entries);
    QTemporaryDir unpacked;
    // Unpacked once with room, as it is unpacked every time it can be.
    OvrnFileManager::unzipArchive(QUrl::fromLocalFile(path), unpacked.path());

    int code = 0;
    QString message;
    {
        // Room for the archive and a few of its files, not for forty.
        const test::FilesRunningOut few(8);
        try {
            OvrnFileManager::unzipArchive(QUrl::fromLocalFile(path), unpacked.path());
        } catch (const Error& e) {
            code = e.systemError();
            message = e.message();
        }
    }
    // The error must carry the system's code from the open that failed. A later call, such as one
    // made while cleaning up, could have replaced it.
    EXPECT_EQ(code, EMFILE);
    EXPECT_EQ(plainCause(code), QStringLiteral("too many files open"));
    // The number is left open because it is not fixed which picture meets the limit. The pattern
    // covers the whole message, so a message that also gave the path of the target folder would
    // not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Could not unpack images/img[0-9]+\\.png: Too many open files$"))
                    .match(message)
                    .hasMatch())
        << message.toStdString();
}

// A save that cannot be completed leaves the old file as it was, in content and date, with no
// partial file beside it and no work folder. It is tried with a limit on file sizes, a file in
// place of the destination's folder, and a folder in place of the file.
TEST_F(Package, SavingReplacesOnlyWhenCompleteAndLeavesNoWorkFolder)
{
    // A new folder is made for the destination, unless the caller says it must be there.
    const QUrl nested = fileUrl(QStringLiteral("new/folder/talk.ovrn"));
    const QUrl unmade = fileUrl(QStringLiteral("unmade/talk.ovrn"));
    // With MissingFolder::fail the save must not create the folder, not even before it throws.
    // Without it, the next save makes both levels of its path.
    EXPECT_THROW(OvrnFileManager::savePresentation(emptyPresentation(), unmade, OvrnFileManager::MissingFolder::fail), OvrnError);
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("unmade"))));
    OvrnFileManager::savePresentation(emptyPresentation(), nested);
    EXPECT_EQ(OvrnFileManager::loadPresentation(nested).title, QStringLiteral("Quiet talk"));

    // Large enough that the archive goes past the first of the two size limits below.
    const QString png = imagePath(QByteArray(200000, 'i'));
    Presentation big = fullPresentation(png, png);
    const QUrl url = fileUrl(QStringLiteral("kept.ovrn"));
    Presentation small = emptyPresentation();
    small.title = QStringLiteral("The old one");
    OvrnFileManager::savePresentation(small, url);
    const QByteArray before = readAll(url.toLocalFile());
    const QDateTime beforeModified = QFileInfo(url.toLocalFile()).lastModified();

    // The disk fills up: first while the archive is written, then already at the first record.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit on file size stands for a full disk. The system sends SIGXFSZ when a write goes
    // past it, which would end the process; with the signal ignored, the write fails with an error
    // that the save has to handle.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The picture has 200,000 bytes, so with a limit of 100,000 the small records can still be
    // written and the archive cannot be finished. With a limit of 10 not even a record fits.
    for (rlim_t limit : {rlim_t(100000), rlim_t(10)}) {
        // Lowers the soft limit and keeps the hard one, since the soft limit could not be put back
        // above a lowered hard limit.
        rlimit small{limit, saved.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_THROW(OvrnFileManager::savePresentation(big, url), Error) << limit;
        // Lifted before the checks, so that the test's own output is not cut off by it.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(readAll(url.toLocalFile()), before) << limit;
        EXPECT_EQ(QFileInfo(url.toLocalFile()).lastModified(), beforeModified);
        // Hidden files are listed too, so a partial file with a leading dot would be seen.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.ovrn")});
        EXPECT_TRUE(leftovers().isEmpty()) << limit;
    }
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).title, QStringLiteral("The old one"));

    // A file stands where the destination's folder should be.
    writeAll(outside.filePath(QStringLiteral("blocker")), "a file");
    try {
        OvrnFileManager::savePresentation(small, fileUrl(QStringLiteral("blocker/talk.ovrn")));
        ADD_FAILURE() << "saved below a file";
    } catch (const OvrnError& e) {
        EXPECT_EQ(e.kind(), OvrnError::Kind::corruptedFile);
        // The text names the full path and then gives a cause, which is left open here.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Could not create archive at ") + outside.filePath(QStringLiteral("blocker/talk.ovrn")) + QStringLiteral(": ")))
            << e.text().toStdString();
    }
    // Taken away again because the last check of this test expects kept.ovrn to be the one file in
    // the folder.
    QFile::remove(outside.filePath(QStringLiteral("blocker")));

    // The archive cannot replace what the destination points at.
    const QUrl folderUrl = fileUrl(QStringLiteral("a-folder"));
    // The folder is not empty, so replacing it would lose something; the check below shows that
    // its content is still there.
    QDir().mkpath(folderUrl.toLocalFile() + QStringLiteral("/inside"));
    EXPECT_THROW(OvrnFileManager::savePresentation(small, folderUrl), Error);
    EXPECT_TRUE(QFileInfo(folderUrl.toLocalFile() + QStringLiteral("/inside")).isDir());
    EXPECT_TRUE(leftovers().isEmpty());

    // A save that works replaces the old file.
    OvrnFileManager::savePresentation(big, url);
    EXPECT_EQ(OvrnFileManager::loadPresentation(url).title, big.title);
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.ovrn")});
}

// A save puts a new file in the old one's place, so what belongs to the path has to be carried
// over: the permission bits, and the links that lead to the file. The links are tried singly, in a
// chain, without a target, through a linked folder and in a loop.
TEST_F(Package, SavingKeepsTheFilesModeAndWritesThroughALinkToItsTarget)
{
    // Uses lstat, so for a link it would give the mode of the link itself. The path of a file that
    // is missing gives -1, which equals none of the modes tested.
    const auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    Presentation p = emptyPresentation();
    const QString path = outside.filePath(QStringLiteral("private.ovrn"));
    // Three different modes, so no fixed mode given to new files could pass all of them. Each
    // round saves once to have the file, sets the mode and saves again; the title shows that the
    // second save really replaced the content.
    for (int mode : {0600, 0640, 0664}) {
        OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(path));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        p.title = QStringLiteral("mode %1").arg(mode, 0, 8);
        OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(path));
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path)).title, p.title);
    }

    // A link (relative, and a link to that link) stays a link; the file it leads to is replaced.
    const QString target = outside.filePath(QStringLiteral("real/talk.ovrn"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    p.title = QStringLiteral("before");
    OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(target));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = outside.filePath(QStringLiteral("link.ovrn"));
    const QString linkToLink = outside.filePath(QStringLiteral("again.ovrn"));
    // A relative target counts from the folder that holds the link, not from the process's current
    // folder, so saving through it must resolve it that way.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/talk.ovrn"), link));
    ASSERT_TRUE(QFile::link(QStringLiteral("link.ovrn"), linkToLink));
    // Both names must stay links while the file at the end gets the new title and keeps its 0600.
    // A save that replaced the path it was given would turn the link into a file and leave the
    // target old.
    for (const QString& through : {link, linkToLink}) {
        p.title = QStringLiteral("through ") + QFileInfo(through).fileName();
        OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(through));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(QFileInfo(linkToLink).isSymLink());
        EXPECT_EQ(OvrnFileManager::loadPresentation(QUrl::fromLocalFile(target)).title, p.title);
        EXPECT_EQ(modeOf(target), 0600);
    }
    // A link to a file not there yet makes it.
    const QString dangling = outside.filePath(QStringLiteral("later.ovrn"));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/later.ovrn"), dangling));
    // The link's folder real/ exists but the file does not. The save has to make it there instead
    // of treating the link as the file to replace.
    OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(dangling));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(OvrnFileManager::loadPresentation(QUrl::fromLocalFile(outside.filePath(QStringLiteral("real/later.ovrn")))).title, p.title);
    // After a linked folder, ".." is the real parent of the folder it leads to, as the system
    // has it, given directly or as a link's target: never the folder beside the link.
    QDir().mkpath(outside.filePath(QStringLiteral("real/deep")));
    // The link jump leads to real/deep, so jump/../talk.ovrn is real/talk.ovrn. Shortening the
    // path as text, by striking out jump/.., would give talk.ovrn beside the link.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("real/deep")), outside.filePath(QStringLiteral("jump"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("jump/../talk.ovrn"), outside.filePath(QStringLiteral("up.ovrn"))));
    const std::pair<const char*, const char*> throughDots[] = {
        {"jump/../talk.ovrn", "real/talk.ovrn"}, {"up.ovrn", "real/talk.ovrn"}, {"jump/../new.ovrn", "real/new.ovrn"}};
    for (const auto& [through, landed] : throughDots) {
        p.title = QStringLiteral("through ") + QLatin1String(through);
        OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(outside.filePath(QLatin1String(through))));
        EXPECT_EQ(OvrnFileManager::loadPresentation(QUrl::fromLocalFile(outside.filePath(QLatin1String(landed)))).title, p.title);
    }
    // The two places where files would have appeared if the path had been shortened as text.
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("talk.ovrn"))));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("new.ovrn"))));
    EXPECT_EQ(modeOf(target), 0600);
    // Links in a loop lead nowhere: the save fails and nothing is written.
    const QString loop = outside.filePath(QStringLiteral("loop.ovrn"));
    // The link names itself, so following it does not come to an end. The save must give up and
    // leave the link as it is.
    ASSERT_TRUE(QFile::link(QStringLiteral("loop.ovrn"), loop));
    EXPECT_THROW(OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(loop)), OvrnError);
    EXPECT_TRUE(QFileInfo(loop).isSymLink());

    // Looks for unfinished files in both folders: the one with the links and the one with their
    // target, since the target's folder is where the replaced file lies.
    QStringList partials = QDir(outside.path()).entryList({QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden);
    partials += QDir(QFileInfo(target).absolutePath()).entryList({QStringLiteral("*.partial")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(partials.isEmpty()) << partials.join(u' ').toStdString();
    EXPECT_TRUE(leftovers().isEmpty());
}

// The kind and the text are kept apart from the message: an unsupported version has the bare
// number as its text and a sentence as its message, as VersionGate checks, while for a corrupted
// file the two are equal. what() gives the message as a plain C string.
TEST_F(Package, OvrnErrorCarriesItsText)
{
    const OvrnError version = OvrnError::unsupportedVersion(QStringLiteral("2.0.0"));
    EXPECT_EQ(version.kind(), OvrnError::Kind::unsupportedVersion);
    EXPECT_EQ(version.message(), QStringLiteral("Unsupported file format version: 2.0.0"));
    const OvrnError corrupted = OvrnError::corruptedFile(QStringLiteral("Missing audience in metadata.json"));
    EXPECT_EQ(corrupted.message(), corrupted.text());
    EXPECT_STREQ(corrupted.what(), "Missing audience in metadata.json");
    EXPECT_EQ(OvrnError::missingFile(QStringLiteral("theme.json")).kind(), OvrnError::Kind::missingFile);
}
