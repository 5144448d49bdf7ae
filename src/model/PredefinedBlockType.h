#pragma once

#include "model/Rhetoric.h"
#include "model/StoryBlockCategory.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The 37 narrative beats of the story-block library. Stored as the display name.
class PredefinedBlockType {
public:
    enum Value : quint8 {
        // hook
        patternBreak, humanMoment, bigPromise, hardQuestion, shockStat, quietBeat,
        // stakes
        falseChoice, hiddenEnemy, sharedPain, realCost, timePressure, moralCost,
        // core
        firstTruth, proofPoint, clearPath, deepDive, fairObjection, revealMoment, caseStudy, failureLesson,
        framingMetaphor,
        // turn
        newLens, keyInsight, boldLeap, unexpectedAlly, comicBeat,
        // audience
        directMirror, innerTruth, directChallenge, joinIn, pulseCheck,
        // close
        fullCircle, futureView, nextStep, finalLine, openLoop, callBack,
    };

    constexpr PredefinedBlockType() = default;
    constexpr PredefinedBlockType(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<PredefinedBlockType> allCases();

    QString displayName() const;
    // One-line description, copied into a new block's description.
    QString summary() const;
    // Symbol name shown for the kind.
    QString iconName() const;
    Rhetoric rhetoric() const;
    StoryBlockCategory category() const;

    // Exact, case-sensitive match of a display name.
    static std::optional<PredefinedBlockType> fromDisplayName(const QString& name);
    // Display names and older names in any letter case and spacing; case names too.
    static std::optional<PredefinedBlockType> fromLegacyName(const QString& name);

    QJsonValue toJson() const { return displayName(); }
    static PredefinedBlockType fromJson(const QJsonValue& value);

    friend constexpr bool operator==(PredefinedBlockType, PredefinedBlockType) = default;
    friend constexpr auto operator<=>(PredefinedBlockType, PredefinedBlockType) = default;
    friend size_t qHash(PredefinedBlockType k, size_t seed = 0) noexcept { return ::qHash(int(k.m_value), seed); }

private:
    Value m_value = patternBreak;
};

} // namespace ovrin
