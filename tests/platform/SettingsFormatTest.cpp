#include "platform/SettingsFormat.h"

#include "support/Files.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace ovrin;

namespace {

// Every difference shows: each value's type, and the units of a text that cannot be printed.
std::string described(const QVariant& value)
{
    QString text;
    QDebug(&text) << value;
    return text.toStdString();
}

std::string described(const QVariantMap& map)
{
    QString text;
    QDebug(&text) << map;
    return text.toStdString();
}

// QSettings looks a key up by its normalized name: a key read as "a//b" is found under "a/b", and
// one read as "" or "/" is found under none.
QString normalized(const QString& key)
{
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// QSettings::IniFormat itself, through files of its own.
class QtIni {
public:
    QByteArray written(const QVariantMap& values)
    {
        const QString path = nextPath();
        {
            QSettings settings(path, QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        return test::readAll(path);
    }

    QVariantMap read(const QByteArray& bytes)
    {
        const QString path = nextPath();
        test::writeAll(path, bytes);
        const QSettings settings(path, QSettings::IniFormat);
        QVariantMap read;
        for (const QString& key : settings.allKeys())
            read.insert(key, normalized(key).isEmpty() ? QVariant() : settings.value(key));
        return read;
    }

private:
    QString nextPath() { return m_folder.filePath(QString::number(m_files++) + QStringLiteral(".ini")); }

    // On tmpfs when there is one: QSettings syncs every file it writes to the disk.
    QTemporaryDir m_folder{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/ovrin-ini-XXXXXX")
                                                                     : QDir::tempPath() + QStringLiteral("/ovrin-ini-XXXXXX")};
    int m_files = 0;
};

// What Ovrin reads, each key looked up as QSettings looks it up.
QVariantMap readByOvrin(const QByteArray& bytes)
{
    const QSettings::SettingsMap values = SettingsFormat::values(bytes);
    QVariantMap read;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString name = normalized(it.key());
        read.insert(it.key(), name.isEmpty() ? QVariant() : values.value(name));
    }
    return read;
}

// Settings as people and programs leave them: texts pasted with controls, quotes, escapes, marks
// of typed values, halves of pairs and byte-order marks; lists; bytes; numbers; geometry.
class RandomSettings {
public:
    explicit RandomSettings(quint32 seed)
        : m_random(seed)
    {
    }

    QVariantMap map()
    {
        QVariantMap values;
        for (int n = 1 + below(5); n > 0; --n) {
            const QString name = key();
            values.insert(name, value());
        }
        return values;
    }

    // `text` with a few bytes put in, taken out or cut off where they change how it reads.
    QByteArray mutated(QByteArray text)
    {
        static const QList<QByteArray> pieces = {
            "\\", "\"", ",", " ", "\t", "\v", "\f", "\r", "\n", ";", "=", "@", "[", "]", "%", "x", "0", "7", "U", "(", ")",
            "\xEF\xBB\xBF", "\xC3", "\xA9", "\xED\xA0\x80", "\xF0\x9F", "\\x", "\\0", "\\\n", "@Rect(1  2 3 4)",
        };
        for (int n = 1 + below(3); n > 0; --n) {
            // Anywhere, or where a line, a key, a value or one of a list's begins or ends.
            qsizetype at = below(int(text.size()) + 1);
            if (below(2) == 0) {
                while (at < text.size() && !QByteArrayView("\n[=@,( ").contains(text.at(at)))
                    ++at;
                if (at < text.size() && below(2) == 0)
                    ++at;
            }
            switch (below(4)) {
            case 0:
                text.truncate(at);
                break;
            case 1:
                text.remove(at, 1 + below(3));
                break;
            default:
                text.insert(at, pieces.at(below(int(pieces.size()))));
            }
        }
        return text;
    }

private:
    // Drawn in the order written (braces order what they hold), so that a seed makes the same
    // settings whatever the compiler.
    int below(int n) { return int(m_random.bounded(n)); }
    template<typename T> T oneOf(std::initializer_list<T> choices) { return choices.begin()[below(int(choices.size()))]; }

    QString text()
    {
        static const QStringList atoms = {
            QStringLiteral("a"), QStringLiteral("Zz"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("f"),
            QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t"), QStringLiteral(","), QStringLiteral(";"),
            QStringLiteral("="), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("\\"), QStringLiteral("\\x"),
            QStringLiteral("("), QStringLiteral(")"), QStringLiteral("["), QStringLiteral("%"), QStringLiteral("/"),
            QStringLiteral("@"), QStringLiteral("@@"), QStringLiteral("@ByteArray("), QStringLiteral("@String("),
            QStringLiteral("@Rect(1 2 3 4)"), QStringLiteral("@Size(1  2)"), QStringLiteral("@Point(1 2)"),
            QStringLiteral("@Invalid()"), QString(QChar(0)), QStringLiteral("\a"), QStringLiteral("\b"), QStringLiteral("\n"),
            QStringLiteral("\r"), QStringLiteral("\v"), QStringLiteral("\f"), QStringLiteral("\x01"), QStringLiteral("\x1f"),
            QStringLiteral("\x7f"), QStringLiteral("\u0080"), QStringLiteral("\u00e9"), QStringLiteral("\u00ff"),
            QStringLiteral("\u4e2d"), QStringLiteral("\U0001F600"), QStringLiteral("\uFEFF"), QStringLiteral("\uFFFD"),
            QStringLiteral("\uFFFF"), QString(QChar(0xD800)), QString(QChar(0xDBFF)), QString(QChar(0xDC00)),
        };
        QString text;
        for (int n = below(4) == 0 ? 1 : below(7); n > 0; --n)
            text += atoms.at(below(int(atoms.size())));
        return text;
    }

    QString key()
    {
        static const QStringList atoms = {
            QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("k1"), QStringLiteral("_-."), QStringLiteral(" "),
            QStringLiteral("%"), QStringLiteral("%U"), QStringLiteral("\u00e9"), QStringLiteral("\u4e2d"),
            QStringLiteral("\uFEFF"), QStringLiteral(";"), QStringLiteral("="), QStringLiteral("[]"), QStringLiteral("\\"),
            QStringLiteral("\""), QStringLiteral("@"), QString(QChar(0xD800)), QStringLiteral("general"),
        };
        QString key;
        for (int n = 1 + below(3); n > 0; --n)
            key += atoms.at(below(int(atoms.size())));
        if (below(3) == 0)
            key.prepend(oneOf({QStringLiteral("g/"), QStringLiteral("General/"), QStringLiteral("%General/"),
                               QStringLiteral("a b/c/")}));
        return key;
    }

    QByteArray bytes()
    {
        QByteArray bytes;
        for (int n = below(9); n > 0; --n)
            bytes += below(2) ? char(below(256))
                              : oneOf({'\0', ')', '(', ',', '"', '\\', ' ', char(0x80), char(0xFF), char(0xEF)});
        return bytes;
    }

    int number()
    {
        return oneOf({0, -1, below(2000) - 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
    }

    // A list's values may be typed; a value alone may be a list. A list of one typed value is left
    // to the fixed cases: its stream of bytes is no text to cut up.
    QVariant value(bool alone = true)
    {
        switch (below(alone ? 12 : 9)) {
        case 0: return bytes();
        case 1: return oneOf<QVariant>({qint64(number()) * 3, uint(below(100)), below(2) == 0, number() / 7.0});
        case 2: return QRect(QPoint(number(), number()), QPoint(number(), number()));
        case 3: return QSize{number(), number()};
        case 4: return QPoint{number(), number()};
        case 9: {
            QStringList texts;
            for (int n = below(4); n > 0; --n)
                texts.append(text());
            return texts;
        }
        case 10:
        case 11: {
            QVariantList values;
            for (int n = oneOf({0, 2, 3, 4}); n > 0; --n)
                values.append(value(false));
            return values;
        }
        default: return text();
        }
    }

    QRandomGenerator m_random;
};

} // namespace

// Texts Qt reads its own way, read as it reads them.
TEST(SettingsFormat, ReadsWhatQtReads)
{
    const QList<QByteArray> texts = {
        // A byte-order mark is dropped only at the start of what a value decodes first.
        "k=\xEF\xBB\xBF" "a\n",
        "k=\\n\xEF\xBB\xBF" "a\n",
        "k=a\\n\xEF\xBB\xBF" "b\n",
        "k=\"a\"\xEF\xBB\xBF" "b\n",
        "k=a,\xEF\xBB\xBF" "b\n",
        "k=a, \"\xEF\xBB\xBF" "b\"\n",
        "k=\xEF\xBB\xBF" "a, \xEF\xBB\xBF" "b\n",
        // A character cut by an escape, a quote or a comma goes on after it.
        "k=\xC3\\n\xA9\n",
        "k=a\xC3,\xA9\n",
        // A list with a typed value reads its other texts from what was written.
        "k=@@@y, @Size(1 2)\n",
        "k=@@@y, b\n",
        // A backslash that ends the file ends the value, its spaces and all.
        "k=a  \\",
        "k=a, b  \\",
        // Geometry as Qt splits it: two spaces make an empty number, an inner ')' one of two, and
        // what is no number reads as 0.
        "k=@Rect(1  2 3 4)\n",
        "k=@Rect(1 2 3 x)\n",
        "k=@Size(1)2)\n",
        "k=@Point( 1 2)\n",
        // A far edge past an int wraps as Qt's arithmetic wraps it.
        "k=@Rect(99 -5 2147483647 -2147483648)\n",
        // Sections read in their names' order: the later name's key wins, wherever it stands.
        "[a\\b]\nc=2\n[a]\nb\\c=1\n",
        // Only spaces, tabs and line ends part lines; a key is trimmed of every space.
        "\v[s]\nk\v=1\n\f=2\n",
        // After a byte-order mark the first key keeps the space, tab or "\v" it starts with; a
        // section's name does not.
        "\xEF\xBB\xBF k=1\n",
        "\xEF\xBB\xBF\vk=1\n",
        "\xEF\xBB\xBF\t k =1\nj=2\n",
        "\xEF\xBB\xBF [s]\nk=1\n",
        // Comments, sections, a line carried on, a byte-order mark at the start.
        "\xEF\xBB\xBF; a comment\n[General]\nkey = value ; a note\nlong=one \\\n two\n"
        "  quoted = \"a;b\" \n[Group]\ninner=1\n[%General]\nx=2\nno equals here\n",
    };
    QtIni qt;
    for (const QByteArray& text : texts)
        EXPECT_EQ(described(readByOvrin(text)), described(qt.read(text))) << described(QVariant(text));
}

// The settings' file is Qt's INI both ways: what Qt wrote reads the same, and what this writes is
// what Qt writes, byte for byte. Every case has a seed of its own, told when it fails.
TEST(SettingsFormat, IsQtsIniBothWays)
{
    QtIni qt;
    const auto bothWays = [&](const QVariantMap& values, const std::string& context) {
        const QByteArray byQt = qt.written(values);
        EXPECT_EQ(SettingsFormat::text(values).toStdString(), byQt.toStdString()) << context << described(values);
        EXPECT_EQ(described(readByOvrin(byQt)), described(qt.read(byQt))) << context << described(values);
        return byQt;
    };
    bothWays({{QStringLiteral("when"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)},
              {QStringLiteral("large"), qint64(9007199254740993LL)},
              {QStringLiteral("oneOfAny"), QVariantList{QRect(1, 2, 3, 4)}},
              {QStringLiteral("oneText"), QStringList{QStringLiteral("one")}}},
             "fixed case ");
    constexpr quint32 seed = 20240611;
    for (quint32 n = 0; n < 500 && !::testing::Test::HasFailure(); ++n) {
        RandomSettings random(seed + n);
        const std::string context = "case " + std::to_string(n) + " (seed " + std::to_string(seed + n) + "): ";
        const QByteArray byQt = bothWays(random.map(), context);
        const QByteArray mutated = random.mutated(byQt);
        EXPECT_EQ(described(readByOvrin(mutated)), described(qt.read(mutated))) << context << described(QVariant(mutated));
    }
}
