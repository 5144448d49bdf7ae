/*
 * Checks FavoritesManager against real INI files: what it makes of a stored value when it is
 * built, and what it writes back through Defaults. Each test puts raw text in a fresh file, opens
 * a Defaults on it and then builds the manager, because loading and any clean-up of the stored
 * value take place in the manager's constructor. What was saved is judged by the changed signal of
 * Defaults, by its stringListValue, or by the file's bytes after a sync.
 */
#include "panels/FavoritesManager.h"
#include "platform/Defaults.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

const QString key = QString::fromLatin1(FavoritesManager::userDefaultsKey);

// A store file of the test's own, its value written as text, as a store left by an earlier
// run (or another program) holds it. Each file is new, so nothing read before is cached.
class FavoritesManagerTest : public ::testing::Test {
protected:
    QString file() const { return folder.filePath(QStringLiteral("defaults-%1.ini").arg(m_files)); }
    // The ASSERT leaves this function alone, so a failed open is recorded while the calling test
    // runs on. An empty value leaves an empty file: the key is absent, not stored as an empty
    // text.
    void storeRaw(const QByteArray& value)
    {
        ++m_files;
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        if (!value.isEmpty())
            out.write("[General]\n" + key.toLatin1() + "=" + value + "\n");
    }
    QByteArray fileText() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir folder;

private:
    int m_files = 0;
};

// The name has to be one that fromLegacyName knows, since the result is dereferenced without a
// check.
PredefinedBlockType kind(const char* name) { return *PredefinedBlockType::fromLegacyName(QString::fromLatin1(name)); }

} // namespace

TEST_F(FavoritesManagerTest, LoadingCleansWhatTheStoreReadsBack)
{
    const struct {
        const char* name;
        QByteArray stored; // the INI text of the value
        QStringList favourites;
        // Whether building the manager must itself write the cleaned list back, seen as exactly
        // one change of the store.
        bool rewritten;
    } cases[] = {
        {"nothing stored", "", {}, false},
        {"a repeat and an unknown name", "Pattern Break, Pattern Break, Nobody Knows", {"Pattern Break"}, true},
        {"lower case, read back as one text", "pattern break", {"Pattern Break"}, true},
        {"an older name", "Flip the Script, Shock Stat", {"Pattern Break", "Shock Stat"}, true},
        {"clean", "Shock Stat, Human Moment", {"Shock Stat", "Human Moment"}, false},
        {"a number among names reads as a name of no kind", "Shock Stat, 42", {"Shock Stat"}, true},
        {"a lone number reads as one name of no kind", "42", {}, true},
        {"bytes are not a list", "@ByteArray(Shock Stat)", {}, false},
        {"a rectangle is not a list", "@Rect(1 2 3 4)", {}, false},
    };
    for (const auto& c : cases) {
        storeRaw(c.stored);
        // Read before Defaults opens the file, so that the cases left alone can be compared byte
        // for byte after the sync.
        const QByteArray before = fileText();
        Defaults defaults(file());
        // Connected before the manager is built: a rewrite happens in its constructor and would
        // otherwise go uncounted.
        QSignalSpy writes(&defaults, &Defaults::changed);
        FavoritesManager manager(defaults);
        EXPECT_EQ(manager.favoriteBlockTypes(), c.favourites) << c.name;
        EXPECT_EQ(writes.size(), c.rewritten ? 1 : 0) << c.name;
        defaults.sync();
        // For the lone number the cleaned list is empty, and value_or accepts that as a stored
        // empty list or as no list at all.
        if (c.rewritten)
            EXPECT_EQ(defaults.stringListValue(key).value_or(QStringList{}), c.favourites) << c.name;
        else
            EXPECT_EQ(fileText(), before) << c.name;
    }
}

TEST_F(FavoritesManagerTest, TogglesKeepTheOrderOfAddingAndAreStoredEachTime)
{
    storeRaw("Shock Stat, Human Moment");
    Defaults defaults(file());
    FavoritesManager manager(defaults);
    QSignalSpy changed(&manager, &FavoritesManager::changed);
    // Taking a name out and adding it again moves it to the end: Shock Stat, Human Moment becomes
    // Human Moment, then Human Moment, Shock Stat.
    manager.toggleFavorite(kind("Shock Stat"));
    EXPECT_EQ(manager.favoriteBlockTypes(), QStringList{"Human Moment"});
    EXPECT_FALSE(manager.isFavorite(kind("Shock Stat")));
    manager.toggleFavorite(kind("Shock Stat"));
    EXPECT_EQ(manager.favoriteBlockTypes(), (QStringList{"Human Moment", "Shock Stat"}));
    EXPECT_EQ(manager.favoriteBlocks(), (QList<PredefinedBlockType>{kind("Human Moment"), kind("Shock Stat")}));
    EXPECT_TRUE(manager.isFavorite(kind("Human Moment")));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(defaults.stringListValue(key), (QStringList{"Human Moment", "Shock Stat"}));
}

TEST_F(FavoritesManagerTest, AWrongShapeIsReplacedByTheFirstToggleAndOneFavouriteSurvivesARestart)
{
    storeRaw("@ByteArray(not a list)");
    {
        Defaults defaults(file());
        FavoritesManager manager(defaults);
        EXPECT_TRUE(manager.favoriteBlockTypes().isEmpty());
        manager.toggleFavorite(kind("Big Promise"));
        // The toggle has to be on disk before the second Defaults reads the same file; the scope
        // also ends the first one by then.
        defaults.sync();
    }
    // The INI store reads a one-element list back as one text: still the one favourite.
    Defaults defaults(file());
    QSignalSpy writes(&defaults, &Defaults::changed);
    FavoritesManager manager(defaults);
    EXPECT_EQ(manager.favoriteBlockTypes(), QStringList{"Big Promise"});
    // Coming back as one text is no reason to rewrite; the lower-case row of the table above is
    // rewritten for its spelling.
    EXPECT_TRUE(writes.isEmpty());
}
