/*
 * Keeps each theme as a JSON file in one folder and turns that folder into a sorted, capped list
 * with a note on what was held back. Saving and updating both end in write(), while loading and
 * updating both go through readFile(), which renames a file it cannot decode. The asynchronous
 * calls queue the blocking ones on a single worker thread, so their order is the order of asking.
 * Results of read() come back to the object's own thread, where the last library is kept; the text
 * about old themes crosses threads under a mutex.
 */
#include "themes/ThemeStorageManager.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/OpenFilesLimit.h"
#include "themes/OldThemeLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovrin {

namespace {

// JSON has no form for these; the document writer would turn them into null.
bool allFinite(const QJsonValue& value)
{
    // NaN or an infinity anywhere in the tree, however deeply nested, makes the whole value fail.
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return allFinite(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue& v) { return allFinite(v); });
    }
    // Strings, booleans and null hold no number to check.
    return true;
}

// Groups the digits the same way whatever the system's locale, since the sentences around it are
// English: 1234 gives "1,234".
QString counted(qsizetype number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qint64(number));
}

// The id a file's name gives, when it is a theme's file.
std::optional<QUuid> idOfFile(const QString& name)
{
    if (!name.endsWith(QStringLiteral(".json")))
        return std::nullopt;
    const QString text = name.chopped(5);
    const std::optional<QUuid> id = json::parseUuid(text);
    // The name must be spelled just as fileName() spells it. updateTheme() and deleteTheme() build
    // their path from the id, so a theme listed under another spelling would not be found by them
    // where file names are case-sensitive.
    if (!id || ThemeStorageManager::fileName(*id) != name)
        return std::nullopt;
    return id;
}

} // namespace

// Builds the note from independent sentences in a fixed order, each added only when its count or
// text is not empty, so a library with nothing held back gives an empty string.
QString ThemeStorageManager::Library::note() const
{
    QStringList said;
    if (!oldThemesWaiting.isEmpty())
        said.append(oldThemesWaiting);
    // With 500 listed and 20 past the cap this reads "the 500 most recently changed of your 520
    // themes". The total covers readable themes only; files too large or unreadable have their own
    // sentences.
    if (unlisted > 0)
        said.append(QStringLiteral("Showing the %1 most recently changed of your %2 themes.")
                        .arg(counted(themes.size()), counted(themes.size() + unlisted)));
    if (tooLarge > 0)
        said.append(tooLarge == 1 ? QStringLiteral("1 theme is too large to show.")
                                  : QStringLiteral("%1 themes are too large to show.").arg(counted(tooLarge)));
    if (unlisted > 0 || tooLarge > 0)
        said.append(QStringLiteral("Themes not shown are kept in your themes folder as they are."));
    if (namesCut > 0)
        said.append((namesCut == 1 ? QStringLiteral("1 name is") : QStringLiteral("%1 names are").arg(counted(namesCut)))
                    + QStringLiteral(" shown cut to %1 characters.").arg(counted(maximumNameLength)));
    if (setAside > 0)
        said.append((setAside == 1
                          ? QStringLiteral("1 theme file could not be read. It is kept as it was, with a name ending in")
                          : QStringLiteral("%1 theme files could not be read. They are kept as they were, with names "
                                           "ending in")
                                .arg(counted(setAside)))
                    + QStringLiteral(" \"%1\", in %2.").arg(unreadableSuffix, QDir::toNativeSeparators(folder)));
    // A single file is named, several are only counted. Both values go into one arg() call, so a
    // file name that itself holds "%2" is not taken for a placeholder.
    if (leftAsTheyAre.size() == 1)
        said.append(QStringLiteral("The theme file \"%1\" could not be read, nor set aside in its folder, so it is left as "
                                   "it is, in %2.")
                        .arg(leftAsTheyAre.first(), QDir::toNativeSeparators(folder)));
    else if (leftAsTheyAre.size() > 1)
        said.append(QStringLiteral("%1 theme files could not be read, nor set aside in their folder, so they are left as "
                                   "they are, under their own names, in %2.")
                        .arg(counted(leftAsTheyAre.size()), QDir::toNativeSeparators(folder)));
    return said.join(u' ');
}

ThemeStorageManager::ThemeStorageManager(QString folder, Clock clock, QObject* parent)
    : QObject(parent)
    , m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
    , m_clock(std::move(clock))
{
    // With more than one thread a read could overtake a write asked before it.
    m_worker.setMaxThreadCount(1);
    keepThreads(m_worker);
    // Lets lastRead() name the folder even before the first read() has answered.
    m_lastRead.folder = m_folder;
}

// Queued tasks hold a bare `this`, so the object must not go before they are done; the default
// deadline waits without limit.
ThemeStorageManager::~ThemeStorageManager() { waitForAsked(); }

ThemeStorageManager& ThemeStorageManager::shared()
{
    return SharedInstance<ThemeStorageManager>::get([] { return new ThemeStorageManager; });
}

QString ThemeStorageManager::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ovrin/themes");
}

QString ThemeStorageManager::fileName(const QUuid& id) { return json::uuidText(id) + QStringLiteral(".json"); }

// The clock runs on whichever thread does the write, which is the worker for the ...Later calls,
// so a clock passed in must be callable from there.
double ThemeStorageManager::now() const { return CustomThemeEntry::referenceSeconds(m_clock()); }

// Tries "X.json.unreadable", then "X.json.unreadable.2", ".3" and so on until a name is free, so
// earlier set-aside copies are kept. QFile::rename() does not replace an existing file either,
// should the name be taken in between.
bool ThemeStorageManager::setAside(const QString& path) const
{
    QString aside = path + unreadableSuffix;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + unreadableSuffix + QLatin1Char('.') + QString::number(n);
    if (QFile::rename(path, aside))
        return true;
    qCWarning(logThemes).noquote() << (QStringLiteral("A theme file that cannot be read could not be set aside: ") + path);
    return false;
}

// Expects a path whose file name idOfFile() accepts, because the id is taken from it unchecked:
// loadLibrary() tests the name first and updateTheme() builds it with fileName(). `unreadable` may
// be null, and is written only when decoding failed. A file that is not there gives no entry and
// nothing to set aside.
std::optional<CustomThemeEntry> ThemeStorageManager::readFile(const QString& path, Unreadable* unreadable) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The read is bounded here too, as the file may have grown since the caller looked at its
    // size.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(maximumEntryBytes + 1));
    // Closed before setAside() may rename it, since some platforms refuse to rename an open file.
    file.close();
    try {
        // Text that is not valid JSON gives a null document, which is no object, so broken syntax
        // and a wrong top-level value take the same path.
        if (!document.isObject())
            throw json::DecodingError(QStringLiteral("A theme file holds no object."));
        CustomThemeEntry entry = CustomThemeEntry::fromJson(document.object());
        // The file's name is the id: a copy edited by hand cannot take another theme's.
        entry.id = *idOfFile(QFileInfo(path).fileName());
        return entry;
    } catch (const json::DecodingError&) {
        const bool setAsideNow = setAside(path);
        if (unreadable)
            *unreadable = setAsideNow ? Unreadable::setAside : Unreadable::leftAsItIs;
        return std::nullopt;
    }
}

// Although const, this can rename files in the folder through readFile(). It gathers every
// readable theme, sorts them, and only then applies the cap.
ThemeStorageManager::Library ThemeStorageManager::loadLibrary() const
{
    Library library;
    library.folder = m_folder;
    {
        // The lock covers just the copy, so a slow disk below does not hold up a move that wants
        // to set the text.
        const QMutexLocker locked(&m_oldThemesMutex);
        library.oldThemesWaiting = m_oldThemesWaiting;
    }
    struct Read {
        CustomThemeEntry entry;
        bool nameCut = false;
    };
    QList<Read> found;
    // Listed first: a file set aside below must not be met again under its new name.
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& info : files) {
        // Looks for the suffix anywhere in the name, because repeated ones end in ".unreadable.2"
        // and the like.
        if (info.fileName().contains(unreadableSuffix)) {
            ++library.setAside;
            continue;
        }
        if (!idOfFile(info.fileName()))
            continue;
        // Judged by the size on disk, before opening: exactly 65536 bytes is still read, one more
        // is only counted, and the file is not renamed.
        if (info.size() > maximumEntryBytes) {
            ++library.tooLarge;
            continue;
        }
        Unreadable unreadable = Unreadable::no;
        std::optional<CustomThemeEntry> entry = readFile(info.filePath(), &unreadable);
        library.setAside += unreadable == Unreadable::setAside;
        if (unreadable == Unreadable::leftAsItIs)
            library.leftAsTheyAre.append(info.fileName());
        if (!entry)
            continue;
        Read read{std::move(*entry)};
        if (read.entry.name.size() > maximumNameLength) {
            // Cuts the copy in memory only; the file keeps the full name.
            read.entry.name.truncate(maximumNameLength);
            read.nameCut = true;
        }
        found.append(std::move(read));
    }
    // Most recently modified first; the same moment in the ids' order, so a list does not shuffle.
    std::sort(found.begin(), found.end(), [](const Read& a, const Read& b) {
        if (a.entry.modifiedAt != b.entry.modifiedAt)
            return a.entry.modifiedAt > b.entry.modifiedAt;
        return a.entry.id < b.entry.id;
    });
    for (const Read& read : std::as_const(found)) {
        // The order depends on modifiedAt inside the entries, so the cap can only be applied after
        // reading: 520 readable themes give 500 listed and 20 unlisted.
        if (library.themes.size() == maximumListedThemes) {
            ++library.unlisted;
            continue;
        }
        library.themes.append(read.entry);
        // Counted here rather than at the cut, so themes past the cap do not add to the number of
        // shortened names.
        library.namesCut += read.nameCut;
    }
    return library;
}

// The checks form one chain that stops at the first failure and keeps its reason. Numbers are
// tested first, so a theme that cannot be stored does not even create the folder.
ThemeStorageManager::Written ThemeStorageManager::write(const CustomThemeEntry& entry) const
{
    const QJsonObject object = entry.toJson();
    const QString folder = QDir::toNativeSeparators(m_folder);
    QString why;
    if (!allFinite(object))
        why = QStringLiteral("The theme holds a number that cannot be stored.");
    else if (!QDir().mkpath(m_folder))
        why = QFileInfo(m_folder).isFile() ? QStringLiteral("The themes folder %1 is a file, not a folder.").arg(folder)
                                           : QStringLiteral("The themes folder %1 could not be made.").arg(folder);
    else if (const std::optional<WholeFile::Failure> failure
             = WholeFile::write(m_folder + u'/' + fileName(entry.id), QJsonDocument(object).toJson(QJsonDocument::Compact)))
        why = QStringLiteral("The theme could not be written in %1: %2.").arg(folder, failure->reason);
    else
        return {entry.id, {}};
    qCWarning(logThemes).noquote() << why;
    return {std::nullopt, why};
}

ThemeStorageManager::Written ThemeStorageManager::saveTheme(const QString& name, const Theme& theme)
{
    CustomThemeEntry entry;
    entry.id = QUuid::createUuid();
    entry.name = name;
    entry.theme = theme;
    entry.createdAt = now();
    // Copied rather than asked from the clock again, so a new theme's two times are exactly equal.
    entry.modifiedAt = entry.createdAt;
    return write(entry);
}

ThemeStorageManager::Written ThemeStorageManager::updateTheme(const QUuid& id, const QString& name, const Theme& theme)
{
    const QString path = m_folder + u'/' + fileName(id);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked separately.
    // A missing file has size 0 and passes, which lets a deleted theme be written again.
    const QFileInfo info(path);
    // Put in its place meanwhile by someone else: what a read does not list is not written over.
    if (info.isSymLink() || (info.exists() && !info.isFile()) || info.size() > maximumEntryBytes) {
        const QString why = QStringLiteral("In the theme's place in %1 is something else (a link, a folder or a file too "
                                           "large to be a theme); it is left as it is.")
                                .arg(QDir::toNativeSeparators(m_folder));
        qCWarning(logThemes).noquote() << why;
        return {std::nullopt, why};
    }
    // Read first so that an existing theme keeps its creation time; the name, theme and
    // modification time are replaced below.
    std::optional<CustomThemeEntry> entry = readFile(path, nullptr);
    if (!entry) {
        entry.emplace();
        entry->id = id;
        entry->createdAt = now();
    }
    entry->name = name;
    entry->theme = theme;
    entry->modifiedAt = now();
    return write(*entry);
}

std::optional<QString> ThemeStorageManager::deleteTheme(const QUuid& id)
{
    QFile file(m_folder + u'/' + fileName(id));
    // Removes first and looks afterwards, so a file that vanishes in between still counts as
    // deleted.
    if (file.remove())
        return std::nullopt;
    // Gone already (another Ovrin sharing the folder, or by hand): what was asked is done.
    const QFileInfo info(file.fileName());
    // A dangling link does not "exist" but still occupies the name, so it is reported as not
    // deleted.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    const QString why = QStringLiteral("The theme could not be deleted from %1: %2.")
                            .arg(QDir::toNativeSeparators(m_folder), file.errorString());
    qCWarning(logThemes).noquote() << why;
    return why;
}

QFuture<ThemeStorageManager::Library> ThemeStorageManager::read()
{
    // The continuation runs on this object's thread through its event loop, so m_lastRead needs no
    // lock, and it is set before the signal so that listeners see the new library. The returned
    // future finishes only after that step: blocking on it in this same thread would wait forever.
    return QtConcurrent::run(&m_worker, [this] { return loadLibrary(); }).then(this, [this](const Library& library) {
        m_lastRead = library;
        Q_EMIT libraryRead();
        return library;
    });
}

QFuture<ThemeStorageManager::Written> ThemeStorageManager::saveThemeLater(const QString& name, const Theme& theme)
{
    // Name and theme are captured by value, as the caller's references may be gone when the worker
    // gets to them.
    return QtConcurrent::run(&m_worker, [this, name, theme] { return saveTheme(name, theme); });
}

QFuture<ThemeStorageManager::Written> ThemeStorageManager::updateThemeLater(const QUuid& id, const QString& name,
                                                                           const Theme& theme)
{
    return QtConcurrent::run(&m_worker, [this, id, name, theme] { return updateTheme(id, name, theme); });
}

QFuture<std::optional<QString>> ThemeStorageManager::deleteThemeLater(const QUuid& id)
{
    return QtConcurrent::run(&m_worker, [this, id] { return deleteTheme(id); });
}

// Queues the move and then a read behind it on the same worker, so the library returned already
// has the moved themes and the text about those still waiting.
QFuture<ThemeStorageManager::Library> ThemeStorageManager::moveOldLibrary(const QString& settingsPath,
                                                                         const std::optional<QString>& keptInSettings)
{
    (void)QtConcurrent::run(&m_worker, [this, settingsPath, keptInSettings] {
        // The callback lets waitForAsked() cut the move short through m_stopping.
        const OldThemeLibrary::Moved moved =
            OldThemeLibrary::moveSetAside(settingsPath, m_folder, [this] { return m_stopping.load(); });
        // A move cut short by the quit is not a failure, so it gives neither a warning nor a
        // sentence for the person.
        const bool stoppedShort = !moved.finished && !m_stopping;
        if (stoppedShort)
            qCWarning(logThemes).noquote() << (QStringLiteral("Not every custom theme could be moved out of the settings into ") + m_folder
                    + QStringLiteral(": the rest is kept beside the settings and moved at the next start."));
        // Themes not listed are said, so that none seems lost: they stay where they are until a
        // start finds room to move them.
        QStringList waiting;
        if (keptInSettings)
            waiting.append(QStringLiteral("Your custom themes from an earlier version are not shown yet: they could not be "
                                          "moved out of the settings (%1). They are kept there, and are moved here at a "
                                          "next start of Ovrin once there is room.")
                               .arg(*keptInSettings));
        if (stoppedShort)
            waiting.append(QStringLiteral("Some custom themes from an earlier version could not be moved into %1 yet. They "
                                          "are kept beside the settings, and are moved at a next start of Ovrin once "
                                          "there is room.")
                               .arg(QDir::toNativeSeparators(m_folder)));
        const QMutexLocker locked(&m_oldThemesMutex);
        // Replaces the whole text, so a move that leaves nothing waiting clears what an earlier
        // one said.
        m_oldThemesWaiting = waiting.join(u' ');
    });
    return read();
}

bool ThemeStorageManager::waitForAsked(QDeadlineTimer deadline)
{
    // Set before the wait, or a long move would run to its end first.
    m_stopping = true;
    // A forever deadline reports -1 as its remaining time, which the clamp would turn into 0 and
    // so into no wait at all; it is therefore passed as -1, waitForDone()'s own "no limit". The
    // wait covers the worker's part only: a read's answer still needs the event loop to reach
    // lastRead().
    const bool done = m_worker.waitForDone(
        deadline.isForever() ? -1 : int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max())));
    // A move still under way goes on stopping.
    if (done)
        m_stopping = false;
    return done;
}

} // namespace ovrin
