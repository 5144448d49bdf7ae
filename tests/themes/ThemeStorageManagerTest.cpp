#include "themes/ThemeStorageManager.h"

#include "platform/Defaults.h"
#include "support/TestEnvironment.h"
#include "theme/PredefinedThemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace ovrin {
namespace {

// A store on isolated defaults with a clock the test moves.
class ThemeStorageTest : public ::testing::Test {
protected:
    ThemeStorageTest()
        : store(&defaults.store(), [this] { return now; })
    {
    }

    void at(double referenceSeconds) { now = CustomThemeEntry::date(referenceSeconds); }
    QByteArray stored() { return defaults.store().dataValue(ThemeStorageManager::key).value_or("<none>"); }
    QStringList names() const
    {
        QStringList result;
        for (const CustomThemeEntry& entry : store.loadThemes())
            result.append(entry.name);
        return result;
    }

    test::ScopedDefaults defaults;
    QDateTime now = CustomThemeEntry::date(700000000);
    ThemeStorageManager store;
};

Theme paris() { return PredefinedThemes(PredefinedThemes::paris).theme(); }

TEST_F(ThemeStorageTest, NothingStoredLoadsNothingAndCreatesNoKey)
{
    EXPECT_TRUE(store.loadThemes().isEmpty());
    EXPECT_FALSE(defaults.store().contains(ThemeStorageManager::key));
}

TEST_F(ThemeStorageTest, SaveStoresANewEntryInTheStoredForm)
{
    at(700000000.25);
    store.saveTheme(QStringLiteral("Mine"), paris());
    store.saveTheme(QStringLiteral("Mine"), paris());
    store.saveTheme(QString(), paris());
    const QList<CustomThemeEntry> entries = store.loadThemes();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, QStringLiteral("Mine"));
    EXPECT_EQ(entries[0].theme, paris());
    EXPECT_EQ(entries[0].createdAt, 700000000.25);
    EXPECT_EQ(entries[0].modifiedAt, 700000000.25);
    EXPECT_NE(entries[0].id, entries[1].id);
    EXPECT_EQ(entries[2].name, QString());

    // Compact JSON, an upper-case canonical id, dates as numbers counted from 2001.
    const QByteArray bytes = stored();
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject first = QJsonDocument::fromJson(bytes).array().first().toObject();
    EXPECT_EQ(first.value("id").toString(), entries[0].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(first.value("createdAt").isDouble());
    EXPECT_EQ(first.keys(), (QStringList{"createdAt", "id", "modifiedAt", "name", "theme"}));
}

TEST_F(ThemeStorageTest, TheLatestModifiedComesFirstAndTiesKeepTheStoredOrder)
{
    at(100);
    store.saveTheme(QStringLiteral("A"), paris());
    at(200);
    store.saveTheme(QStringLiteral("B"), paris());
    EXPECT_EQ(names(), (QStringList{"B", "A"}));

    const CustomThemeEntry a = store.loadThemes().last();
    at(300);
    Theme changed = paris();
    changed.contentMargins = 80;
    store.updateTheme(a.id, QStringLiteral("A2"), changed);
    const CustomThemeEntry updated = store.loadThemes().first();
    EXPECT_EQ(updated.id, a.id);
    EXPECT_EQ(updated.name, QStringLiteral("A2"));
    EXPECT_EQ(updated.theme, changed);
    EXPECT_EQ(updated.createdAt, 100);
    EXPECT_EQ(updated.modifiedAt, 300);
    EXPECT_EQ(names(), (QStringList{"A2", "B"}));

    // Equal dates: stored order.
    at(400);
    store.saveTheme(QStringLiteral("C"), paris());
    store.saveTheme(QStringLiteral("D"), paris());
    EXPECT_EQ(names(), (QStringList{"C", "D", "A2", "B"}));
}

TEST_F(ThemeStorageTest, UnknownIdsWriteNothingOnUpdateAndRewriteOnDelete)
{
    store.saveTheme(QStringLiteral("A"), paris());
    const QByteArray before = stored();
    store.updateTheme(QUuid::createUuid(), QStringLiteral("X"), paris());
    EXPECT_EQ(stored(), before);
    store.deleteTheme(QUuid::createUuid());
    EXPECT_EQ(names(), QStringList{"A"});

    store.deleteTheme(store.loadThemes().first().id);
    EXPECT_EQ(stored(), QByteArray("[]"));
    EXPECT_TRUE(store.loadThemes().isEmpty());

    ThemeStorageManager fresh;
    defaults.store().remove(ThemeStorageManager::key);
    fresh.deleteTheme(QUuid::createUuid());
    EXPECT_EQ(stored(), QByteArray("[]"));
}

// Written by hand in the stored form: members in another order, "textStyles" alternating a
// type and its style, a weight as {"bold":{}}, fractional dates and no "tableStyle".
const char* const handWritten = R"([{"modifiedAt":787000000.123456,"theme":{
  "contentMargins":80,"elementSpacing":24,
  "backgroundColor":{"red":1,"green":1,"blue":1},"altBackgroundColor":{"red":0,"green":0,"blue":0.5},
  "textStyles":["h1",{"fontSize":90,"fontWeight":{"bold":{}},"fontFamily":"Lora","textColor":{"red":0.1,"green":0.2,"blue":0.3},"altTextColor":{"red":1,"green":1,"blue":1}},
                "body",{"fontSize":40,"fontWeight":{"regular":{}},"fontFamily":"Inter","textColor":{"red":0,"green":0,"blue":0},"altTextColor":{"red":1,"green":1,"blue":1}}]},
  "name":"Hand","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","createdAt":786000000.5,"extra":true}])";

TEST_F(ThemeStorageTest, ReadsAHandWrittenStoredForm)
{
    defaults.store().setData(ThemeStorageManager::key, handWritten);
    const QList<CustomThemeEntry> entries = store.loadThemes();
    ASSERT_EQ(entries.size(), 1);
    const CustomThemeEntry& entry = entries.first();
    EXPECT_EQ(entry.id, QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_EQ(entry.name, QStringLiteral("Hand"));
    EXPECT_EQ(entry.createdAt, 786000000.5);
    EXPECT_EQ(entry.modifiedAt, 787000000.123456);
    EXPECT_EQ(entry.theme.tableStyle, TableStyle::defaultStyle());
    EXPECT_EQ(entry.theme.textStyles.value(BlockType::h1).fontWeight, FontWeight::bold);
    EXPECT_EQ(entry.theme.textStyles.value(BlockType::h1).fontFamily, QStringLiteral("Lora"));
    EXPECT_EQ(entry.theme.textStyles.size(), 2);

    // Rewritten, the fraction survives exactly.
    store.deleteTheme(QUuid::createUuid());
    EXPECT_EQ(store.loadThemes().first().modifiedAt, 787000000.123456);
}

TEST_F(ThemeStorageTest, ANonFiniteNumberWritesNothing)
{
    store.saveTheme(QStringLiteral("A"), paris());
    const QByteArray before = stored();
    for (const double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        Theme theme = paris();
        theme.contentMargins = bad;
        store.saveTheme(QStringLiteral("Bad"), theme);
        EXPECT_EQ(stored(), before);
        store.updateTheme(store.loadThemes().first().id, QStringLiteral("Bad"), theme);
        EXPECT_EQ(stored(), before);
    }
}

TEST_F(ThemeStorageTest, AnUnreadableEntryIsKeptThroughEveryWrite)
{
    at(100);
    store.saveTheme(QStringLiteral("A"), paris());
    QJsonArray array = QJsonDocument::fromJson(stored()).array();
    // The same entry without "modifiedAt", and one whose theme lacks a required member.
    QJsonObject noDate = array.first().toObject();
    noDate.remove("modifiedAt");
    noDate["id"] = QStringLiteral("11111111-2222-3333-4444-555555555555");
    QJsonObject badTheme = array.first().toObject();
    QJsonObject theme = badTheme.value("theme").toObject();
    theme.remove("elementSpacing");
    badTheme["theme"] = theme;
    array.prepend(noDate);
    array.append(badTheme);
    array.append(42);
    defaults.store().setData(ThemeStorageManager::key, QJsonDocument(array).toJson(QJsonDocument::Compact));
    const QJsonArray unreadable{noDate, badTheme, 42};

    EXPECT_EQ(names(), QStringList{"A"});
    const auto keptAfterTheReadable = [&](int readable) {
        const QJsonArray now = QJsonDocument::fromJson(stored()).array();
        ASSERT_EQ(now.size(), readable + 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(now[readable + i], unreadable[i]);
    };
    at(200);
    store.saveTheme(QStringLiteral("B"), paris());
    keptAfterTheReadable(2);
    EXPECT_EQ(names(), (QStringList{"B", "A"}));
    at(300);
    store.updateTheme(store.loadThemes().last().id, QStringLiteral("A2"), paris());
    keptAfterTheReadable(2);
    store.deleteTheme(store.loadThemes().first().id);
    store.deleteTheme(store.loadThemes().first().id);
    keptAfterTheReadable(0);
    EXPECT_TRUE(store.loadThemes().isEmpty());
}

TEST_F(ThemeStorageTest, GarbageIsCopiedAsideBeforeItIsReplaced)
{
    defaults.store().setData(ThemeStorageManager::key, "not json at all");
    EXPECT_TRUE(store.loadThemes().isEmpty());
    store.updateTheme(QUuid::createUuid(), QStringLiteral("X"), paris());
    EXPECT_EQ(stored(), QByteArray("not json at all"));
    EXPECT_FALSE(defaults.store().contains(ThemeStorageManager::unreadableKey));

    store.saveTheme(QStringLiteral("A"), paris());
    EXPECT_EQ(names(), QStringList{"A"});
    EXPECT_EQ(defaults.store().dataValue(ThemeStorageManager::unreadableKey), QByteArray("not json at all"));

    // A later damaged value goes beside the first copy, never over it.
    for (const QByteArray& garbage : {QByteArray(R"({"an":"object"})"), QByteArray("\xff\xfe")}) {
        defaults.store().setData(ThemeStorageManager::key, garbage);
        store.deleteTheme(QUuid::createUuid());
        EXPECT_EQ(stored(), QByteArray("[]"));
    }
    EXPECT_EQ(defaults.store().dataValue(ThemeStorageManager::unreadableKey), QByteArray("not json at all"));
    EXPECT_EQ(defaults.store().dataValue(ThemeStorageManager::unreadableKey + ".2"), QByteArray(R"({"an":"object"})"));
    EXPECT_EQ(defaults.store().dataValue(ThemeStorageManager::unreadableKey + ".3"), QByteArray("\xff\xfe"));
}

// A library edited by hand past what a read lists: the most recently modified themes are listed,
// a long name is shown cut, an entry past its cap is not read; the page says so, and every entry
// held back is written back as it was stored, whatever else is saved, updated or deleted.
TEST_F(ThemeStorageTest, ALibraryPastItsCapsListsItsLatestThemesAndKeepsTheRestAsStored)
{
    const qsizetype listed = ThemeStorageManager::maximumListedThemes;
    QList<QByteArray> entries;
    const auto entry = [](const QString& name, double modified) {
        return QJsonDocument(CustomThemeEntry{QUuid::createUuid(), name, paris(), modified, modified}.toJson())
            .toJson(QJsonDocument::Compact);
    };
    for (qsizetype i = 0; i < listed + 2; ++i)
        entries.append(entry(QStringLiteral("Theme %1").arg(i), 1000 - double(i)));
    const QString longName(ThemeStorageManager::maximumNameLength + 40, u'n');
    entries.append(entry(longName, 2000));
    entries.append(entry(QString(ThemeStorageManager::maximumEntryBytes, u'x'), 3000));
    const QByteArray written = '[' + entries.join(',') + ']';
    defaults.store().setData(ThemeStorageManager::key, written);

    const ThemeStorageManager::Library library = store.loadLibrary();
    ASSERT_EQ(library.themes.size(), listed);
    EXPECT_EQ(library.themes.first().name, longName.left(ThemeStorageManager::maximumNameLength));
    EXPECT_EQ(library.themes.last().name, QStringLiteral("Theme %1").arg(listed - 2));
    EXPECT_EQ(library.unlisted, 3);
    EXPECT_EQ(library.tooLarge, 1);
    EXPECT_EQ(library.namesCut, 1);
    EXPECT_EQ(library.note(), QStringLiteral("Showing the 500 most recently changed of your 503 themes. 1 theme is too "
                                             "large to show. Themes not shown are kept in your settings as they are. "
                                             "1 name is shown cut to 256 characters."));
    EXPECT_EQ(stored(), written) << "a read writes nothing";

    const auto keptAsStored = [&](const QList<qsizetype>& kept) {
        for (const qsizetype i : kept)
            EXPECT_TRUE(stored().contains(entries[i])) << "entry " << i;
    };
    at(4000);
    store.saveTheme(QStringLiteral("New"), paris());
    keptAsStored({listed, listed + 1, listed + 2, listed + 3});
    const QUuid unlisted = QUuid(QJsonDocument::fromJson(entries[listed + 1]).object().value("id").toString());
    at(5000);
    store.updateTheme(unlisted, QStringLiteral("Back"), paris());
    EXPECT_EQ(store.loadThemes().first().name, QStringLiteral("Back"));
    keptAsStored({listed, listed + 2, listed + 3});
    store.deleteTheme(store.loadThemes().last().id);
    keptAsStored({listed + 2, listed + 3});
    EXPECT_EQ(store.loadLibrary().tooLarge, 1);
}

} // namespace
} // namespace ovrin
