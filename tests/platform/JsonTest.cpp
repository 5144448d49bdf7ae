/*
 * Pins down how strictly the json helpers read and how exactly they write. The parsers for
 * identifiers, dates and Base64 give an empty result for bad text, while parse and the required
 * and optional readers throw DecodingError. Several tests write a value and read it back, then go
 * through near misses that a lenient parser might let through. Others hold parse to a limit on
 * memory and integers to their exact 64-bit value.
 */
#include "platform/Json.h"
#include "support/ProcessMemory.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace ovrin;

// Reading accepts either case, and writing gives upper case, so text in lower case does not come
// back letter for letter.
TEST(Json, UuidText)
{
    const QString upper = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const auto fromLower = json::parseUuid(upper.toLower());
    ASSERT_TRUE(fromLower);
    EXPECT_EQ(json::uuidText(*fromLower), upper);
    EXPECT_EQ(json::parseUuid(upper), fromLower);

    // In order: braces, a digit too few, a digit too many, a dash moved to the end with the length
    // still 36, a letter that is no hex digit, and a null string. QUuid itself accepts the form
    // with braces, so its own reading would not be strict enough.
    for (const QString& bad : {QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"),
                               QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964F"),
                               QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FFF"),
                               QStringLiteral("6F9619FF8B86-D011-B42D-00C04FC964FF-"),
                               QStringLiteral("6F9619FG-8B86-D011-B42D-00C04FC964FF"), QString()}) {
        EXPECT_FALSE(json::parseUuid(bad)) << bad.toStdString();
    }
}

TEST(Json, Dates)
{
    // This instant is 1741944413 seconds after the epoch: 20161 days of 86400 seconds, plus 34013
    // seconds for 09:26:53.
    const auto date = json::parseDate(QStringLiteral("2025-03-14T09:26:53Z"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->toSecsSinceEpoch(), 1741944413);
    EXPECT_EQ(json::dateText(*date), QStringLiteral("2025-03-14T09:26:53Z"));
    const auto offset = json::parseDate(QStringLiteral("2025-03-14T11:26:53+02:00"));
    ASSERT_TRUE(offset);
    // QDateTime compares instants, so 11:26:53 at two hours ahead of UTC equals 09:26:53 in UTC.
    EXPECT_EQ(*offset, *date);
    // Refused are a fraction of a second, a missing zone, a day that does not exist, a date
    // without a time, and plain words.
    for (const QString& bad : {QStringLiteral("2025-03-14T09:26:53.5Z"), QStringLiteral("2025-03-14T09:26:53"),
                               QStringLiteral("2025-02-30T09:26:53Z"), QStringLiteral("2025-03-14"),
                               QStringLiteral("yesterday")}) {
        EXPECT_FALSE(json::parseDate(bad)) << bad.toStdString();
    }
}

TEST(Json, DatesWithMilliseconds)
{
    // The 45 milliseconds test the leading zero: they must be written as .045, since .45 would
    // mean 450.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1741944413045, Qt::UTC);
    EXPECT_EQ(json::dateTextWithMilliseconds(date), QStringLiteral("2025-03-14T09:26:53.045Z"));
    EXPECT_EQ(json::parseDateWithMilliseconds(QStringLiteral("2025-03-14T09:26:53.045Z")), date);
    EXPECT_EQ(json::parseDateWithMilliseconds(QStringLiteral("2025-03-14T11:26:53.045+02:00")), date);
    // A time with an offset of five hours behind UTC must survive writing and reading as the same
    // instant, with its 999 milliseconds neither rounded nor cut.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(1741944413999).toTimeZone(QTimeZone(-5 * 3600));
    EXPECT_EQ(json::parseDateWithMilliseconds(json::dateTextWithMilliseconds(local)), local);
    // The fraction must have exactly three digits: none, two and four are refused, and so is -45,
    // which has three characters but not three digits. A missing zone and an impossible day fail
    // as they do without milliseconds.
    for (const QString& bad : {QStringLiteral("2025-03-14T09:26:53Z"), QStringLiteral("2025-03-14T09:26:53.04Z"),
                               QStringLiteral("2025-03-14T09:26:53.0450Z"), QStringLiteral("2025-03-14T09:26:53.045"),
                               QStringLiteral("2025-02-30T09:26:53.045Z"), QStringLiteral("2025-03-14T09:26:53.-45Z")}) {
        EXPECT_FALSE(json::parseDateWithMilliseconds(bad)) << bad.toStdString();
    }
    const QJsonObject object{{QStringLiteral("at"), QStringLiteral("2025-03-14T09:26:53.045Z")}, {QStringLiteral("n"), 5}};
    EXPECT_EQ(json::requiredDateWithMilliseconds(object, QStringLiteral("at")), date);
    // A value of the wrong type and a missing key fail alike, by throwing.
    EXPECT_THROW(json::requiredDateWithMilliseconds(object, QStringLiteral("n")), json::DecodingError);
    EXPECT_THROW(json::requiredDateWithMilliseconds(object, QStringLiteral("missing")), json::DecodingError);
}

TEST(Json, Base64)
{
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. Ten bytes leave one over after three groups of three, so the text must end in
    // padding.
    const QByteArray bytes("\x00\x01\xfe\xff hello", 10);
    const QString text = json::base64Text(bytes);
    EXPECT_TRUE(text.endsWith(u'='));
    EXPECT_EQ(json::parseBase64(text), bytes);
    // Empty text is valid and gives empty bytes, which differs from the empty result of a failure.
    EXPECT_EQ(json::parseBase64(QString()), QByteArray());
    EXPECT_FALSE(json::parseBase64(QStringLiteral("aGVsbG8")));  // padding missing
    // A character outside the alphabet, like the line break below, must be refused. By default
    // QByteArray::fromBase64 skips such characters and would give bytes for both.
    EXPECT_FALSE(json::parseBase64(QStringLiteral("aGV$bG8=")));
    EXPECT_FALSE(json::parseBase64(QStringLiteral("aGVs\nbG8=")));
}

TEST(Json, PrettyOutputSortsKeysAtEveryDepthAndLeavesOutAbsentValues)
{
    // Keys go in out of order at both levels, so sorted output can't come merely from the order of
    // insertion.
    QJsonObject inner{{QStringLiteral("zeta"), 1}, {QStringLiteral("alpha"), 2}};
    QJsonObject outer{{QStringLiteral("b"), QJsonArray{inner}}, {QStringLiteral("a"), inner}};
    // An empty optional adds no key at all, not a key with null; the checks for both words below
    // rely on this.
    json::setOptional(outer, QStringLiteral("missing"), std::optional<int>(), [](int v) { return v; });
    json::setOptional(outer, QStringLiteral("present"), std::optional<int>(7), [](int v) { return v; });
    const QString text = QString::fromUtf8(json::pretty(outer));
    EXPECT_FALSE(text.contains(QStringLiteral("null")));
    EXPECT_FALSE(text.contains(QStringLiteral("missing")));
    EXPECT_TRUE(text.contains(u'\n'));
    EXPECT_LT(text.indexOf(QStringLiteral("\"a\"")), text.indexOf(QStringLiteral("\"b\"")));
    EXPECT_LT(text.indexOf(QStringLiteral("\"b\"")), text.indexOf(QStringLiteral("\"present\"")));
    // The inner object appears twice. The first match lies in the one directly under a, the last
    // match in the one within the array under b, so these two lines cover both depths.
    EXPECT_LT(text.indexOf(QStringLiteral("alpha")), text.indexOf(QStringLiteral("zeta")));
    EXPECT_LT(text.lastIndexOf(QStringLiteral("alpha")), text.lastIndexOf(QStringLiteral("zeta")));
    EXPECT_EQ(json::parse(json::pretty(outer)), QJsonValue(outer));
}

TEST(Json, ParseAndStrictReaders)
{
    // A single string or number is accepted as a whole document, with spaces around it, while
    // empty text is an error.
    EXPECT_EQ(json::parse("\"x\""), QJsonValue(QStringLiteral("x")));
    EXPECT_EQ(json::parse(" 12 "), QJsonValue(12));
    EXPECT_THROW(json::parse("{"), json::DecodingError);
    EXPECT_THROW(json::parse(""), json::DecodingError);

    const QJsonObject o = json::parse(R"({"s":"t","n":1.5,"i":3,"big":1e300,"z":null})").toObject();
    EXPECT_EQ(json::requiredString(o, QStringLiteral("s")), QStringLiteral("t"));
    EXPECT_EQ(json::requiredInt(o, QStringLiteral("i")), 3);
    EXPECT_THROW(json::requiredInt(o, QStringLiteral("n")), json::DecodingError);
    // 1e300 is a whole number but far outside 64 bits, so it is refused instead of being cut to
    // fit.
    EXPECT_THROW(json::requiredInt(o, QStringLiteral("big")), json::DecodingError);
    EXPECT_THROW(json::requiredString(o, QStringLiteral("n")), json::DecodingError);
    EXPECT_THROW(json::requiredString(o, QStringLiteral("absent")), json::DecodingError);
    // Null counts as absent: a required reader throws for it, and an optional one gives nothing. A
    // value of the wrong type throws in both, so an optional field does not hide bad data.
    EXPECT_THROW(json::requiredString(o, QStringLiteral("z")), json::DecodingError);
    EXPECT_EQ(json::optionalString(o, QStringLiteral("z")), std::nullopt);
    EXPECT_EQ(json::optionalString(o, QStringLiteral("absent")), std::nullopt);
    EXPECT_THROW(json::optionalString(o, QStringLiteral("n")), json::DecodingError);
}

TEST(Json, TextThatIsNoValueIsRefusedWithoutACopyOfIt)
{
    // A record of zeros, and a number followed by them: neither is copied to be refused.
    const QByteArray zeros(32 * 1024 * 1024, '\0');
    // Both inputs are built before memory is measured, so their own size is not counted against
    // the parser.
    const QByteArray number = "12" + zeros;
    const qint64 before = test::ProcessMemory::resident();
    ASSERT_TRUE(test::ProcessMemory::resetPeak());
    EXPECT_THROW(json::parse(zeros), json::DecodingError);
    EXPECT_THROW(json::parse(number), json::DecodingError);
    // The peak may rise by less than 16 MiB. Either input is at least 32 MiB, so a single full
    // copy would break the limit.
    EXPECT_LT(test::ProcessMemory::peak() - before, zeros.size() / 2);
    // Refusing early must not cost valid text: space around a value, a signed number with an
    // exponent and an escaped quote inside a string still read correctly. A second value after the
    // first is an error.
    EXPECT_EQ(json::parse("\n\"x\" \t"), QJsonValue(QStringLiteral("x")));
    EXPECT_EQ(json::parse("-1.5e3"), QJsonValue(-1500));
    EXPECT_EQ(json::parse("\"a\\\"b\""), QJsonValue(QStringLiteral("a\"b")));
    EXPECT_THROW(json::parse("\"a\" \"b\""), json::DecodingError);
}

TEST(Json, IntegersReadExactlyOverSixtyFourBits)
{
    const QJsonObject o = json::parse(R"({"above53":9007199254740993,"twoTo62":4611686018427387904,)"
                                      R"("max":9223372036854775807,"min":-9223372036854775808,)"
                                      R"("beyond":9223372036854775808,"fraction":2.5,"whole":3.0})")
                              .toObject();
    // This is 2^53 + 1, the first whole number a double can't hold. Read through a double it would
    // come back as 9007199254740992.
    EXPECT_EQ(json::requiredInt(o, QStringLiteral("above53")), Q_INT64_C(9007199254740993));
    EXPECT_EQ(json::requiredInt(o, QStringLiteral("twoTo62")), Q_INT64_C(4611686018427387904));
    EXPECT_EQ(json::requiredInt(o, QStringLiteral("max")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(json::requiredInt(o, QStringLiteral("min")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(json::requiredInt(o, QStringLiteral("whole")), 3);
    // One more than the largest 64-bit integer must throw, neither wrapping round nor settling on
    // the maximum. By contrast 3.0 above is whole and reads as 3.
    EXPECT_THROW(json::requiredInt(o, QStringLiteral("beyond")), json::DecodingError);
    EXPECT_THROW(json::requiredInt(o, QStringLiteral("fraction")), json::DecodingError);
    // Numbers made in code as doubles keep the old rule: whole and exactly representable.
    EXPECT_EQ(json::toInt(QJsonValue(4.0), QStringLiteral("d")), 4);
    // 1e17 lies above 2^53, about 9.007e15, where neighbouring whole numbers can share one double,
    // so it is refused although it is whole.
    EXPECT_THROW(json::toInt(QJsonValue(1e17), QStringLiteral("d")), json::DecodingError);
}
