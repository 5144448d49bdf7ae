/*
 * Pins the texts of the enumerations that describe a talk and its audience, in both directions.
 * One template takes an enumeration and its expected list, and goes from case to text and JSON and
 * back again. The lists are compared letter for letter and in order, so rewording, adding or
 * moving a case needs the same change here.
 */
#include "model/Audience.h"
#include "model/PresentationDuration.h"
#include "model/PresentationPurpose.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// Every case in order gives its exact text, is built back from it and read back from JSON;
// anything but the exact text, and any non-text JSON value, is refused.
template <typename Enum>
void expectTexts(const QStringList& expected)
{
    const QList<Enum> all = Enum::allCases();
    // Stops this enumeration before `expected[i]` could run past the end of a shorter list; the
    // test then goes on with the next one.
    ASSERT_EQ(all.size(), expected.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString& text = expected[i];
        EXPECT_EQ(all[i].text(), text);
        EXPECT_EQ(Enum::fromText(text), all[i]) << text.toStdString();
        EXPECT_EQ(all[i].toJson(), QJsonValue(text));
        EXPECT_EQ(Enum::fromJson(QJsonValue(text)), all[i]);
        for (const QString& near : {text.toLower(), text.toUpper(), text + u' ', u' ' + text}) {
            // Changing case leaves some texts as they were: "18-24" has no letters, and "30s" is
            // already lower case, though "30S" must be refused.
            if (near != text) {
                EXPECT_FALSE(Enum::fromText(near)) << near.toStdString();
                EXPECT_THROW(Enum::fromJson(QJsonValue(near)), json::DecodingError) << near.toStdString();
            }
        }
    }
    // A number is refused as well, so a case cannot be read from its position.
    for (const QJsonValue& value : {QJsonValue(QJsonValue::Null), QJsonValue(0), QJsonValue(QJsonObject())})
        EXPECT_THROW(Enum::fromJson(value), json::DecodingError);
}

} // namespace

TEST(Brief, EnumerationTextsInOrder)
{
    expectTexts<Audience::GroupSize>(
        {"Small (1-10)", "Medium (11-50)", "Large (50-100)", "Extra Large (100+)", "Unknown"});
    expectTexts<Audience::MainRole>(
        {"Decision Makers", "Learners", "Practicioners", "Supporters/Advocates", "Mixed/Other"});
    expectTexts<Audience::AgeGroup>({"<18", "18-24", "25-34", "35-44", "45-54", "55-64", "65+"});
    expectTexts<Audience::KnowledgeLevel>({"None", "Basic", "Advanced", "Mixed"});
    expectTexts<Audience::MainMotivation>({"Learn New Skills", "Solve a Problem", "Get Inspired", "Save Time/Money",
                                           "Stay Updated", "Be Entertained", "Other"});
    expectTexts<PresentationPurpose>({"Motivate", "Educate", "Train", "Sell", "Raise Money", "Persuade", "Entertain",
                                      "Report", "Pitch an Idea", "Recruit", "Update/Status", "Other"});
    expectTexts<PresentationDuration>({"30s", "5min", "15min", "30min", ">1hr"});
}
