/*
 * Turns an audience into JSON and back and compares two of them. Each of the five choice types
 * rests on one table of texts, and its list of cases, its lookup, its label and its JSON reading
 * all use that same table through the enumtext helpers. Audience itself puts those choices
 * together with three free texts under fixed keys, so a new field has to be added to toJson,
 * fromJson and the comparison alike.
 */
#include "model/Audience.h"

#include "model/EnumText.h"
#include "platform/Json.h"
#include "platform/Text.h"

namespace ovrin {

namespace {
// Each table is indexed by its enum's value, so the texts must stand in the order of the
// enumerators in the header: medium is 1 and gives "Medium (11-50)". The texts are also what JSON
// holds, so rewording one means that values stored with the old text no longer match.
const char16_t* const textsGroupSize[]
    = {u"Small (1-10)", u"Medium (11-50)", u"Large (50-100)", u"Extra Large (100+)", u"Unknown"};

const char16_t* const textsMainRole[]
    = {u"Decision Makers", u"Learners", u"Practicioners", u"Supporters/Advocates", u"Mixed/Other"};

// Seven texts for seven enumerators: _25to34 is 2 and gives "25-34".
const char16_t* const textsAgeGroup[] = {u"<18", u"18-24", u"25-34", u"35-44", u"45-54", u"55-64", u"65+"};

const char16_t* const textsKnowledgeLevel[] = {u"None", u"Basic", u"Advanced", u"Mixed"};

// The text need not resemble the enumerator, only share its position: saveTime_Money is 3 and
// gives "Save Time/Money".
const char16_t* const textsMainMotivation[] = {u"Learn New Skills", u"Solve a Problem", u"Get Inspired",
    u"Save Time/Money", u"Stay Updated", u"Be Entertained", u"Other"};
} // namespace

QList<Audience::GroupSize> Audience::GroupSize::allCases()
{
    // The number of cases is the length of the table, not of the enum, so a new enumerator needs
    // its text as well to be counted here.
    return enumtext::all<Audience::GroupSize, std::size(textsGroupSize)>();
}
std::optional<Audience::GroupSize> Audience::GroupSize::fromText(const QString& text)
{
    // The whole text has to match: "Medium (11-50)" is found, "Medium" alone is not.
    return enumtext::find<Audience::GroupSize>(textsGroupSize, text);
}
// The index is not checked, so an enumerator without a text would read past the end of the table.
// Without a length, fromUtf16 reads up to the terminating zero.
QString Audience::GroupSize::text() const { return QString::fromUtf16(textsGroupSize[m_value]); }
Audience::GroupSize Audience::GroupSize::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<Audience::GroupSize>(textsGroupSize, value, "GroupSize");
}

QList<Audience::MainRole> Audience::MainRole::allCases()
{
    return enumtext::all<Audience::MainRole, std::size(textsMainRole)>();
}
std::optional<Audience::MainRole> Audience::MainRole::fromText(const QString& text)
{
    return enumtext::find<Audience::MainRole>(textsMainRole, text);
}
QString Audience::MainRole::text() const { return QString::fromUtf16(textsMainRole[m_value]); }
Audience::MainRole Audience::MainRole::fromJson(const QJsonValue& value)
{
    // Reads with the table that text() writes from, and toJson stores text(), so a written role
    // comes back as the same value.
    return enumtext::fromJson<Audience::MainRole>(textsMainRole, value, "MainRole");
}

QList<Audience::AgeGroup> Audience::AgeGroup::allCases()
{
    return enumtext::all<Audience::AgeGroup, std::size(textsAgeGroup)>();
}
std::optional<Audience::AgeGroup> Audience::AgeGroup::fromText(const QString& text)
{
    return enumtext::find<Audience::AgeGroup>(textsAgeGroup, text);
}
QString Audience::AgeGroup::text() const { return QString::fromUtf16(textsAgeGroup[m_value]); }
Audience::AgeGroup Audience::AgeGroup::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<Audience::AgeGroup>(textsAgeGroup, value, "AgeGroup");
}

QList<Audience::KnowledgeLevel> Audience::KnowledgeLevel::allCases()
{
    return enumtext::all<Audience::KnowledgeLevel, std::size(textsKnowledgeLevel)>();
}
std::optional<Audience::KnowledgeLevel> Audience::KnowledgeLevel::fromText(const QString& text)
{
    return enumtext::find<Audience::KnowledgeLevel>(textsKnowledgeLevel, text);
}
QString Audience::KnowledgeLevel::text() const { return QString::fromUtf16(textsKnowledgeLevel[m_value]); }
Audience::KnowledgeLevel Audience::KnowledgeLevel::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<Audience::KnowledgeLevel>(textsKnowledgeLevel, value, "KnowledgeLevel");
}

QList<Audience::MainMotivation> Audience::MainMotivation::allCases()
{
    return enumtext::all<Audience::MainMotivation, std::size(textsMainMotivation)>();
}
std::optional<Audience::MainMotivation> Audience::MainMotivation::fromText(const QString& text)
{
    return enumtext::find<Audience::MainMotivation>(textsMainMotivation, text);
}
QString Audience::MainMotivation::text() const { return QString::fromUtf16(textsMainMotivation[m_value]); }
Audience::MainMotivation Audience::MainMotivation::fromJson(const QJsonValue& value)
{
    return enumtext::fromJson<Audience::MainMotivation>(textsMainMotivation, value, "MainMotivation");
}

QJsonObject Audience::toJson() const
{
    // The choices go in as their texts, not their numbers, so the enumerators' values are not part
    // of the stored form. QJsonObject keeps its keys sorted, so the order here does not show in
    // the output.
    return QJsonObject {{QStringLiteral("group_size"), groupSize.toJson()},
        {QStringLiteral("main_role"), mainRole.toJson()}, {QStringLiteral("age_group"), ageGroup.toJson()},
        {QStringLiteral("short_description"), shortDescription},
        {QStringLiteral("knowledge_level"), knowledgeLevel.toJson()},
        {QStringLiteral("opinion_on_topic"), opinionOnTopic},
        {QStringLiteral("main_motivation"), mainMotivation.toJson()}, {QStringLiteral("goal_or_pain"), goalOrPain}};
}

Audience Audience::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::toObject(value, QStringLiteral("Audience"));
    // Filled field by field as a local value, so if one of the readers throws, the caller gets no
    // half-filled audience. The keys must stay the same as those in toJson.
    Audience audience;
    audience.groupSize = GroupSize::fromJson(json::required(object, QStringLiteral("group_size")));
    audience.mainRole = MainRole::fromJson(json::required(object, QStringLiteral("main_role")));
    audience.ageGroup = AgeGroup::fromJson(json::required(object, QStringLiteral("age_group")));
    audience.shortDescription = json::requiredString(object, QStringLiteral("short_description"));
    audience.knowledgeLevel = KnowledgeLevel::fromJson(json::required(object, QStringLiteral("knowledge_level")));
    audience.opinionOnTopic = json::requiredString(object, QStringLiteral("opinion_on_topic"));
    audience.mainMotivation = MainMotivation::fromJson(json::required(object, QStringLiteral("main_motivation")));
    audience.goalOrPain = json::requiredString(object, QStringLiteral("goal_or_pain"));
    return audience;
}

// Written by hand because of the three free texts: QString's own == compares code units and would
// tell an "é" stored as one character from an "e" followed by a combining accent. The choices
// compare by their enum values.
bool operator==(const Audience& a, const Audience& b)
{
    return a.groupSize == b.groupSize && a.mainRole == b.mainRole && a.ageGroup == b.ageGroup
        && text::canonicallyEqual(a.shortDescription, b.shortDescription) && a.knowledgeLevel == b.knowledgeLevel
        && text::canonicallyEqual(a.opinionOnTopic, b.opinionOnTopic) && a.mainMotivation == b.mainMotivation
        && text::canonicallyEqual(a.goalOrPain, b.goalOrPain);
}

} // namespace ovrin
