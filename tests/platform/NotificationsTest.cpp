#include "platform/Notifications.h"

#include "model/StorySectionType.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

const QUuid ownId = QUuid::createUuid();

// An observer of one presentation's commands, reading the payload as the windows do.
bool actsOn(const QVariantMap& userInfo)
{
    return Notifications::payloadValue<QUuid>(userInfo, Notifications::documentIdKey) == ownId;
}

} // namespace

TEST(Notifications, ObserversTakeOnlyAnIdOfTheirOwnGivenAsAUuid)
{
    const QString key = Notifications::documentIdKey;
    EXPECT_TRUE(actsOn({{key, QVariant::fromValue(ownId)}}));
    EXPECT_FALSE(actsOn({}));
    EXPECT_FALSE(actsOn({{QStringLiteral("slideId"), QVariant::fromValue(ownId)}}));
    // QVariant would convert the text to the same UUID; a payload of that shape is ignored.
    EXPECT_FALSE(actsOn({{key, ownId.toString()}}));
    EXPECT_FALSE(actsOn({{key, ownId.toString(QUuid::WithoutBraces).toUpper()}}));
    EXPECT_FALSE(actsOn({{key, ownId.toByteArray()}}));
    EXPECT_FALSE(actsOn({{key, QVariant::fromValue(QUuid::createUuid())}}));
    EXPECT_FALSE(actsOn({{key, QVariant()}}));
}

TEST(Notifications, SectionTypeIsReadOnlyAsTheValueItself)
{
    const QString key = Notifications::sectionTypeKey;
    const auto read = [&](const QVariant& value) {
        return Notifications::payloadValue<StorySectionType>({{key, value}}, key);
    };
    EXPECT_EQ(read(QVariant::fromValue(StorySectionType(StorySectionType::turn))),
              StorySectionType(StorySectionType::turn));
    EXPECT_EQ(read(QStringLiteral("Turn")), std::nullopt);
    EXPECT_EQ(read(int(StorySectionType::turn)), std::nullopt);
    EXPECT_EQ(Notifications::payloadValue<StorySectionType>({}, key), std::nullopt);
}

TEST(Notifications, NamesAreTheSystemsOwn)
{
    EXPECT_EQ(Notifications::commandSave, QStringLiteral("app.ovrin.Ovrin.commandSave"));
    EXPECT_EQ(Notifications::undoRedoPerformed, QStringLiteral("app.ovrin.Ovrin.undoRedoPerformed"));
    // The launcher's subscription through the command group meets the editor group's name.
    EXPECT_EQ(Notifications::commandCreateNewPresentation, Notifications::createNewPresentation);
    EXPECT_EQ(Notifications::createNewPresentation, QStringLiteral("app.ovrin.Ovrin.createNewPresentation"));
}
