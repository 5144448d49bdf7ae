#include "platform/SettingsFormat.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QVarLengthArray>

namespace ovrin::SettingsFormat {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isHexDigit(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// --- Writing, as QSettings' INI writer writes.

void escapeKey(QStringView key, QByteArray& out)
{
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                   || c == '.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hexDigits[c / 16];
            out += hexDigits[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigits[(c >> shift) & 0xF];
        }
    }
}

QString valueText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("@ByteArray(") + QLatin1StringView(bytes) + u')';
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + u')';
        if (text.startsWith(u'@'))
            text.prepend(u'@');
        return text;
    }
    case QMetaType::QRect: {
        // Its width and height as Qt's own arithmetic gives them, wrapping where a far edge does.
        const QRect r = value.toRect();
        const auto length = [](int from, int to) { return int(quint32(to) - quint32(from) + 1u); };
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.left()).arg(r.top()).arg(length(r.left(), r.right())).arg(length(r.top(), r.bottom()));
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default: {
        // A date and time keeps its zone in the newer stream form, under a mark of its own.
        const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return (dateTime ? QStringLiteral("@DateTime(") : QStringLiteral("@Variant(")) + QLatin1StringView(bytes) + u')';
    }
    }
}

void escapeText(const QString& text, QByteArray& out)
{
    // Bytes stay bytes: above ASCII they are escaped, where other text is written as UTF-8.
    const bool bytes = text.startsWith(QLatin1StringView("@ByteArray(")) || text.startsWith(QLatin1StringView("@Variant("))
        || text.startsWith(QLatin1StringView("@DateTime("));
    const qsizetype start = out.size();
    bool quoted = false;
    // An escape by number reads on while digits follow: the next hex digit is escaped too.
    bool afterNumber = false;
    // One unit at a time through one encoder, as Qt's writer goes: a high surrogate waits for the
    // next unit that is encoded, and one without its pair becomes U+FFFD there. Each unit is still
    // looked at on its own, so a quote or a comma after an unpaired one is escaped and quoted.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QVarLengthArray<char, 4096> scratch;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == ';' || c == ',' || c == '=')
            quoted = true;
        if (afterNumber && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        afterNumber = false;
        switch (c) {
        case '\0': out += "\\0"; afterNumber = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && bytes)) {
                out += "\\x" + QByteArray::number(uint(c), 16);
                afterNumber = true;
                break;
            }
            // A run of characters that need no escape goes out at once: the same encoder takes
            // it, so a surrogate is paired across runs as it is unit by unit.
            qsizetype end = i + 1;
            for (; end < text.size(); ++end) {
                const char16_t next = text.at(end).unicode();
                if (next <= 0x1F || next == '"' || next == '\\' || (next >= 0x7F && bytes))
                    break;
                if (next == ';' || next == ',' || next == '=')
                    quoted = true;
            }
            const QStringView run = QStringView(text).sliced(i, end - i);
            if (bytes) {
                for (const QChar each : run)
                    out += char(each.unicode());
            } else {
                scratch.resize(toUtf8.requiredSpace(run.size()));
                out.append(scratch.constData(), toUtf8.appendToBuffer(scratch.data(), run) - scratch.constData());
            }
            i = end - 1;
        }
    }
    if (quoted || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void escapeValue(const QVariant& value, QByteArray& out)
{
    // A list of one is written as its one text, as QSettings writes it (and reads it back so).
    const int type = value.metaType().id();
    if (type != QMetaType::QStringList && (type != QMetaType::QVariantList || value.toList().size() == 1)) {
        escapeText(valueText(value), out);
        return;
    }
    const QVariantList list = value.toList();
    if (list.isEmpty()) {
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ", ";
        escapeText(valueText(list.at(i)), out);
    }
}

// Whether two values are the same data, not only alike: a text or bytes shared between them. Such
// data cannot change while one of them is held.
bool sameData(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    // Their copies share the data too.
    if (a.typeId() == QMetaType::QString)
        return a.toString().constData() == b.toString().constData() && a.toString().size() == b.toString().size();
    if (a.typeId() == QMetaType::QByteArray)
        return a.toByteArray().constData() == b.toByteArray().constData() && a.toByteArray().size() == b.toByteArray().size();
    return false;
}

QByteArray iniText(const QSettings::SettingsMap& map, TextCache* cache)
{
    // The large values' texts, kept for the next text of the same values.
    TextCache made;
    // The general section first, then each group's, each in the keys' order.
    QMap<QString, QList<std::pair<QString, QVariant>>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        sections[slash < 0 ? QString() : it.key().first(slash)].append(
            {slash < 0 ? it.key() : it.key().sliced(slash + 1), it.value()});
    }
    QByteArray text;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        QByteArray name;
        escapeKey(section.key(), name);
        if (name.isEmpty())
            name = "[General]";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name = "[%General]";
        else
            name = '[' + name + ']';
        if (!text.isEmpty())
            text += '\n';
        text += name + '\n';
        for (const auto& [key, value] : section.value()) {
            escapeKey(key, text);
            text += '=';
            const QString whole = section.key().isEmpty() ? key : section.key() + u'/' + key;
            if (const auto known = cache ? cache->constFind(whole) : TextCache::const_iterator();
                cache && known != cache->cend() && sameData(known->first, value)) {
                text += known->second;
                made.insert(whole, *known);
            } else if (cache) {
                QByteArray escaped;
                escapeValue(value, escaped);
                text += escaped;
                if (escaped.size() >= largeValue)
                    made.insert(whole, {value, escaped});
            } else {
                escapeValue(value, text);
            }
            text += '\n';
        }
    }
    if (cache)
        *cache = std::move(made);
    return text;
}

// --- Reading, as QSettings' INI reader reads.

// Qt parts lines at these alone; a key's and a section's name lose every ASCII space at their ends.
bool isLineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next line with something on it: a key's line, a section's or a comment. A backslash carries
// the next character, a line end among them; quotes carry line ends and semicolons; a semicolon
// outside them ends what the line holds. `equals`: where its first '=' outside quotes is.
bool nextLine(QByteArrayView data, qsizetype& position, qsizetype& start, qsizetype& length, qsizetype& equals)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    equals = -1;
    start = position;
    while (start < size && isLineSpace(data[start]))
        ++start;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && equals == -1)
                equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char next = data[i++];
                if (i < size) {
                    const char after = data[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isLineSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    position = i;
    length = i - start;
    return length > 0;
}

QString unescapeKey(QByteArrayView key)
{
    const QString decoded = QString::fromUtf8(key);
    QString result;
    result.reserve(decoded.size());
    qsizetype i = 0;
    while (i < decoded.size()) {
        const char16_t c = decoded.at(i).unicode();
        if (c == '\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != '%' || i == decoded.size() - 1) {
            result += decoded.at(i++);
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded.at(first) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits <= decoded.size() ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

void chopSpaces(QString& text, qsizetype limit)
{
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

// A value's text: its escapes and quotes undone, and whether commas outside quotes made it a list.
bool unescapeValue(QByteArrayView text, QString& single, QStringList& list)
{
    // One decoder for the whole value, as Qt's reader has: it drops a byte-order mark only from the
    // first stretch it decodes, and a character cut by an escape, a quote or a comma goes on in the
    // next stretch (and is lost when none follows).
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    QVarLengthArray<QChar, 4096> scratch;
    const qsizetype size = text.size();
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < size && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    // An escape by number: as many digits as follow.
    const auto number = [&](int base) {
        char16_t value = 0;
        while (i < size) {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digit >= base)
                break;
            value = char16_t(value * base + digit);
            ++i;
        }
        single += QChar(value);
    };
    skipSpaces();
    // Room for the whole value at once: it has no more units than bytes.
    single.reserve(size - i);
    qsizetype chopLimit = 0;
    while (i < size) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            if (i >= size) {
                // A backslash that ends the value escapes nothing, and leaves the spaces before it.
                chopLimit = single.size();
                break;
            }
            const char escaped = text[i++];
            static constexpr char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                                {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool done = false;
            for (const auto& code : codes) {
                if (escaped == code[0]) {
                    single += QLatin1Char(code[1]);
                    done = true;
                    break;
                }
            }
            if (!done) {
                if (escaped == 'x') {
                    if (i < size && isHexDigit(char16_t(text[i])))
                        number(16);
                } else if (escaped >= '0' && escaped <= '7') {
                    --i;
                    number(8);
                } else if ((escaped == '\n' || escaped == '\r') && i < size && (text[i] == '\n' || text[i] == '\r')
                           && text[i] != escaped) {
                    ++i;
                }
            }
            chopLimit = single.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                chopLimit = single.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                chopSpaces(single, chopLimit);
            isList = true;
            list.append(single);
            single.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
        } else {
            qsizetype j = i + 1;
            while (j < size && text[j] != '\\' && text[j] != '"' && text[j] != ',')
                ++j;
            // Decoded through one buffer: a value of megabytes makes no text of its own a run.
            scratch.resize(fromUtf8.requiredSpace(j - i));
            single.append(scratch.constData(), fromUtf8.appendToBuffer(scratch.data(), text.sliced(i, j - i)) - scratch.constData());
            i = j;
        }
    }
    if (!quoted)
        chopSpaces(single, chopLimit);
    if (isList)
        list.append(single);
    return isList;
}

// The arguments of "@Rect(1 2 3 4)" and the like, split as Qt splits them: at each space, so that
// two make an empty one between them, and at each ')', which takes the argument so far and goes on
// with it.
QStringList argumentsOf(QStringView text, qsizetype opening)
{
    QStringList arguments;
    QString argument;
    for (const QChar c : text.sliced(opening + 1)) {
        if (c == u')') {
            arguments.append(argument);
        } else if (c == u' ') {
            arguments.append(argument);
            argument.clear();
        } else {
            argument += c;
        }
    }
    return arguments;
}

QVariant valueOf(const QString& text)
{
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        const auto startsWith = [&](const char* opening) { return text.startsWith(QLatin1StringView(opening)); };
        if (startsWith("@ByteArray("))
            return QStringView(text).sliced(11).chopped(1).toLatin1();
        if (startsWith("@String("))
            return QStringView(text).sliced(8).chopped(1).toString();
        const bool dateTime = startsWith("@DateTime(");
        if (dateTime || startsWith("@Variant(")) {
            // The closing parenthesis goes into the stream too, as Qt's reader puts it there.
            QByteArray bytes = QStringView(text).sliced(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            return value;
        }
        // A number that is none reads as 0.
        if (startsWith("@Rect(")) {
            if (const QStringList n = argumentsOf(text, 5); n.size() == 4) {
                // Its far edges as Qt's own arithmetic gives them, wrapping where a text's numbers
                // pass an int.
                const auto edge = [](int from, int length) { return int(quint32(from) + quint32(length) - 1u); };
                const int x = n.at(0).toInt();
                const int y = n.at(1).toInt();
                return QRect(QPoint(x, y), QPoint(edge(x, n.at(2).toInt()), edge(y, n.at(3).toInt())));
            }
        } else if (startsWith("@Size(")) {
            if (const QStringList n = argumentsOf(text, 5); n.size() == 2)
                return QSize(n.at(0).toInt(), n.at(1).toInt());
        } else if (startsWith("@Point(")) {
            if (const QStringList n = argumentsOf(text, 6); n.size() == 2)
                return QPoint(n.at(0).toInt(), n.at(1).toInt());
        } else if (text == QLatin1StringView("@Invalid()")) {
            return QVariant();
        }
    }
    if (text.startsWith(QLatin1StringView("@@")))
        return text.sliced(1);
    return text;
}

QVariant listOf(const QStringList& texts)
{
    // Texts alone, an "@@" at the start of one read as "@"; unless one is a typed value: then each
    // is read as a value, from its text as it stands.
    QStringList plain = texts;
    for (QString& text : plain) {
        if (!text.startsWith(u'@'))
            continue;
        if (text.size() < 2 || text.at(1) != u'@') {
            QVariantList values;
            values.reserve(texts.size());
            for (const QString& each : texts)
                values.append(valueOf(each));
            return values;
        }
        text.remove(0, 1);
    }
    return plain;
}

} // namespace

QByteArray text(const QSettings::SettingsMap& values, TextCache* cache)
{
    return iniText(values, cache);
}

QSettings::SettingsMap values(QByteArrayView text)
{
    // A byte-order mark is no line's: sections are found after it. Yet it stays in the first
    // section's text, as Qt keeps it there, so that the first key keeps a space, a tab or a "\v"
    // it starts with (its decoding drops the mark, which the trimming of its ends did not pass).
    const qsizetype afterMark = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Each section's lines first, those of sections of one name together; then the sections in
    // their names' order, as Qt reads them: where two spell one key ("b\c=" under "[a]" and "c="
    // under "[a\b]"), the later name's value is kept, wherever it stands in the file.
    QMap<QString, QByteArray> sections;
    QString section;
    qsizetype sectionStart = 0;
    const auto takeSection = [&](qsizetype end) {
        QByteArray& lines = sections[section];
        if (!lines.isEmpty())
            lines += '\n';
        lines += text.sliced(sectionStart, end - sectionStart);
    };
    qsizetype position = afterMark;
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
    while (nextLine(text, position, start, length, equals)) {
        const QByteArrayView line = text.sliced(start, length);
        if (!line.startsWith('['))
            continue;
        takeSection(start);
        const qsizetype close = line.indexOf(']');
        const QByteArrayView name = (close < 0 ? line.sliced(1) : line.sliced(1, close - 1)).trimmed();
        if (name.compare("general", Qt::CaseInsensitive) == 0)
            section.clear();
        else if (name.compare("%general", Qt::CaseInsensitive) == 0)
            section = QString::fromLatin1(name.sliced(1)) + u'/';
        else
            section = unescapeKey(name) + u'/';
        sectionStart = position;
    }
    takeSection(text.size());

    QSettings::SettingsMap map;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        const QByteArrayView lines = it.value();
        position = 0;
        while (nextLine(lines, position, start, length, equals)) {
            if (equals < 0)
                continue; // a comment, or a line that is no key's: left out, as QSettings leaves it
            const QByteArrayView line = lines.sliced(start, length);
            QString single;
            QStringList list;
            const bool isList = unescapeValue(line.sliced(equals - start + 1), single, list);
            map.insert(it.key() + unescapeKey(line.first(equals - start).trimmed()),
                       isList ? listOf(list) : valueOf(single));
        }
    }
    return map;
}

} // namespace ovrin::SettingsFormat
