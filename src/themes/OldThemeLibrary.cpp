#include "themes/OldThemeLibrary.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/WholeFile.h"
#include "themes/ThemeStorageManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace ovrin {

namespace {

// Beside "defaults.ini": "defaults.ini.themes-1", "defaults.ini.themes-2" ...
const QString asideMark = QStringLiteral(".themes-");
// After a theme file's name while the move writes it.
const QString movingSuffix = QStringLiteral(".moving");

// The namespace of the ids given to a theme whose id another theme has: derived from the theme's
// stored bytes, so that a move taken up again gives it the same id and finds it already moved.
const QUuid renamedThemes = QUuid::fromString(QStringLiteral("{5be1c1f4-2f0e-4d52-9c51-0b6c3e1a7d21}"));

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the elements of a JSON array text lie, found in one pass without reading them: the
// brackets, strings and escapes are followed, and each element is read on its own later. None
// when the text is no array.
struct Span {
    qsizetype from = 0;
    qsizetype size = 0;
};
std::optional<QList<Span>> arrayElements(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i == text.size() || text[i] != '[')
        return std::nullopt;
    QList<Span> elements;
    std::vector<char> open{'['};
    qsizetype start = -1;
    qsizetype end = -1;
    bool inString = false;
    bool escaped = false;
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            end = i + 1;
            continue;
        }
        if (isSpace(c))
            continue;
        if (open.size() == 1 && (c == ',' || c == ']')) {
            if (start >= 0)
                elements.append(Span{start, end - start});
            else if (c == ',' || !elements.isEmpty())
                return std::nullopt; // an element missing before a comma or after the last one
            start = -1;
            if (c == ',')
                continue;
            while (++i < text.size()) {
                if (!isSpace(text[i]))
                    return std::nullopt;
            }
            return elements;
        }
        if (start < 0)
            start = i;
        end = i + 1;
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            open.push_back(c);
        } else if (c == ']' || c == '}') {
            if (open.back() != (c == ']' ? '[' : '{'))
                return std::nullopt;
            open.pop_back();
        }
    }
    return std::nullopt;
}

// A key of the old library: the library itself and the copies of values that were no array.
bool isLibraryKey(QByteArrayView name)
{
    const QByteArray library = OldThemeLibrary::key.toLatin1();
    return name == library || name.startsWith(library + ".unreadable");
}

// One line of an INI text as QSettings reads it: a backslash carries the next character, a line
// end among them, so a value may go on over several lines.
struct IniLine {
    qsizetype from = 0;
    // Up to the next line, its line ends with it.
    qsizetype to = 0;
    // The key, when it is a key's line of the general section, and its value's text.
    QByteArrayView key;
    QByteArrayView value;
};

QList<IniLine> iniLines(QByteArrayView text)
{
    QList<IniLine> lines;
    bool general = true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Where the next of each line end lies, found once for the whole text rather than per line.
    qsizetype nextNewline = -1;
    qsizetype nextReturn = -1;
    while (i < n) {
        IniLine line;
        line.from = i;
        // The next line end not carried by a backslash: one with an even run of them before it.
        qsizetype j = i;
        for (;;) {
            const auto next = [&](char end) {
                const qsizetype at = text.indexOf(end, j);
                return at < 0 ? n : at;
            };
            if (nextNewline < j)
                nextNewline = next('\n');
            if (nextReturn < j)
                nextReturn = next('\r');
            j = std::min(nextNewline, nextReturn);
            if (j == n)
                break;
            qsizetype backslashes = 0;
            while (j - backslashes > i && text[j - backslashes - 1] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                break;
            // A carried line end goes on over both of "\r\n", as the settings read it.
            j += text.sliced(j).startsWith("\r\n") ? 2 : 1;
        }
        qsizetype to = j;
        while (to < n && (text[to] == '\n' || text[to] == '\r'))
            ++to;
        line.to = to;
        const QByteArrayView body = text.sliced(i, j - i).trimmed();
        if (body.startsWith('[')) {
            const qsizetype close = body.indexOf(']');
            const QByteArrayView section = body.sliced(1, (close < 0 ? body.size() : close) - 1).trimmed();
            general = section.isEmpty() || section.toByteArray().compare("general", Qt::CaseInsensitive) == 0;
        } else if (general && !body.startsWith(';')) {
            const qsizetype equals = body.indexOf('=');
            if (equals > 0) {
                line.key = body.first(equals).trimmed();
                line.value = body.sliced(equals + 1).trimmed();
            }
        }
        lines.append(line);
        i = to;
    }
    return lines;
}

std::optional<QByteArray> fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

class Move {
public:
    Move(const QString& folder, const std::function<bool()>& stop)
        : m_folder(folder)
        , m_stop(stop)
    {
        QDir().mkpath(m_folder);
        // A file a move cut short was writing; its theme is written again.
        const QDir dir(m_folder);
        for (const QString& name : dir.entryList({u'*' + movingSuffix}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
    }

    const OldThemeLibrary::Moved& moved() const { return m_moved; }

    void value(const QByteArray& bytes)
    {
        const std::optional<QList<Span>> elements = arrayElements(bytes);
        if (!elements) {
            keepUnreadable(bytes);
            return;
        }
        for (const Span& span : *elements) {
            if (stopped())
                return;
            theme(bytes.sliced(span.from, span.size));
        }
    }

    void keepUnreadable(const QByteArray& bytes)
    {
        const QString name = QStringLiteral("from-settings-")
            + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32))
            + ThemeStorageManager::unreadableSuffix;
        if (fileBytes(m_folder + u'/' + name) == bytes)
            return;
        if (write(name, bytes))
            ++m_moved.unreadable;
    }

    bool stopped()
    {
        if (m_moved.finished && m_stop && m_stop())
            m_moved.finished = false;
        return !m_moved.finished;
    }

private:
    void theme(const QByteArray& bytes)
    {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        const std::optional<QUuid> id =
            document.isObject() ? json::parseUuid(document.object().value(QStringLiteral("id")).toString()) : std::nullopt;
        if (!id) {
            keepUnreadable(bytes);
            return;
        }
        const std::optional<QByteArray> there = fileBytes(m_folder + u'/' + ThemeStorageManager::fileName(*id));
        if (!there) {
            if (write(ThemeStorageManager::fileName(*id), bytes))
                ++m_moved.themes;
            return;
        }
        if (*there == bytes)
            return; // moved by an earlier start
        QJsonObject object = document.object();
        const QUuid renamed = QUuid::createUuidV5(renamedThemes, bytes);
        object.insert(QStringLiteral("id"), json::uuidText(renamed));
        const QByteArray written = QJsonDocument(object).toJson(QJsonDocument::Compact);
        if (fileBytes(m_folder + u'/' + ThemeStorageManager::fileName(renamed)) == written)
            return;
        if (write(ThemeStorageManager::fileName(renamed), written)) {
            ++m_moved.themes;
            ++m_moved.newIds;
        }
    }

    // Whole or not at all, as a save writes, but without waiting for the disk at each file: the move
    // waits once, in synced(), before it lets the settings' copy go.
    bool write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder + u'/' + name;
        QFile file(path + movingSuffix);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush()) {
            file.close();
            if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
                return true;
        }
        file.remove();
        m_moved.finished = false;
        return false;
    }

public:
    // Everything written is on the disk.
    bool synced()
    {
        const int descriptor = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
        if (descriptor < 0) {
            m_moved.finished = false;
            return false;
        }
        const bool done = ::syncfs(descriptor) == 0;
        ::close(descriptor);
        if (!done)
            m_moved.finished = false;
        return done;
    }

private:

    QString m_folder;
    std::function<bool()> m_stop;
    OldThemeLibrary::Moved m_moved;
};

} // namespace

std::optional<QString> OldThemeLibrary::setAside(const QString& settingsPath)
{
    QFile file(settingsPath);
    if (!QFileInfo(settingsPath).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    file.close();
    if (!text.contains(key.toLatin1()))
        return std::nullopt;
    QByteArray kept;
    bool found = false;
    for (const IniLine& line : iniLines(text)) {
        if (isLibraryKey(line.key))
            found = true;
        else
            kept.append(text.sliced(line.from, line.to - line.from));
    }
    if (!found)
        return std::nullopt;
    QString aside;
    for (int n = 1; aside.isEmpty() || QFileInfo::exists(aside); ++n)
        aside = settingsPath + asideMark + QString::number(n);
    // A second name for the settings file as it is, so it costs no copy: the settings are then
    // written anew beside it. A settings file that is a symbolic link (as dotfile managers leave
    // it) names the file that is written anew, so the second name is that file's, not the link's;
    // where no second name can be made (the file on another disk), the text read above is kept.
    if (::linkat(AT_FDCWD, QFile::encodeName(settingsPath).constData(), AT_FDCWD, QFile::encodeName(aside).constData(),
                 AT_SYMLINK_FOLLOW)
        != 0) {
        if (const std::optional<WholeFile::Failure> failure = WholeFile::write(aside, text)) {
            qCWarning(logThemes).noquote() << (QStringLiteral("The custom themes could not be moved out of the settings: ")
                                               + aside + QStringLiteral(" could not be made: ") + failure->reason);
            return failure->reason;
        }
    }
    // The settings file stays a link where it was one: the file it names is the one replaced.
    if (const std::optional<WholeFile::Failure> failure = WholeFile::write(settingsPath, kept)) {
        QFile::remove(aside);
        qCWarning(logThemes).noquote() << (QStringLiteral("The custom themes could not be moved out of the settings: ")
                                           + settingsPath + QStringLiteral(" could not be written: ") + failure->reason);
        return failure->reason;
    }
    return std::nullopt;
}

QStringList OldThemeLibrary::setAsideFiles(const QString& settingsPath)
{
    const QFileInfo settings(settingsPath);
    const QString prefix = settings.fileName() + asideMark;
    QList<std::pair<int, QString>> found;
    const QStringList names = settings.dir().entryList({prefix + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        bool ok = false;
        const int n = name.sliced(prefix.size()).toInt(&ok);
        if (ok)
            found.append({n, settings.dir().filePath(name)});
    }
    std::sort(found.begin(), found.end());
    QStringList files;
    for (const auto& [n, path] : found)
        files.append(path);
    return files;
}

OldThemeLibrary::Moved OldThemeLibrary::moveSetAside(const QString& settingsPath, const QString& themesFolder,
                                                     const std::function<bool()>& stop)
{
    Move move(themesFolder, stop);
    for (const QString& aside : setAsideFiles(settingsPath)) {
        if (!QFileInfo(aside).isFile())
            continue;
        {
            // The values as the settings read them; a value that reads as neither bytes nor text (a
            // list, for commas not in quotes) is taken as the text its line holds.
            const QSettings settings(aside, QSettings::IniFormat);
            std::optional<QList<IniLine>> lines;
            std::optional<QByteArray> text;
            for (const QString& name : settings.allKeys()) {
                if (!isLibraryKey(name.toLatin1()) || move.stopped())
                    continue;
                const QVariant value = settings.value(name);
                QByteArray bytes;
                if (value.typeId() == QMetaType::QByteArray) {
                    bytes = value.toByteArray();
                } else if (value.typeId() == QMetaType::QString) {
                    bytes = value.toString().toUtf8();
                } else {
                    if (!text) {
                        text = fileBytes(aside).value_or(QByteArray());
                        lines = iniLines(*text);
                    }
                    for (const IniLine& line : std::as_const(*lines))
                        if (line.key == name.toLatin1())
                            bytes = line.value.toByteArray();
                }
                if (name == key)
                    move.value(bytes);
                else
                    move.keepUnreadable(bytes);
            }
        }
        if (move.stopped() || !move.synced())
            break;
        QFile::remove(aside);
    }
    return move.moved();
}

OldThemeLibrary::Moved OldThemeLibrary::moveValue(const QByteArray& value, const QString& themesFolder,
                                                  const std::function<bool()>& stop)
{
    Move move(themesFolder, stop);
    move.value(value);
    return move.moved();
}

} // namespace ovrin
