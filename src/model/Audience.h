#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// Who a talk is for. Its JSON form uses snake_case keys wherever it is written.
struct Audience {
    // How many people listen. Stored as its text value, which is also its label.
    class GroupSize {
    public:
        enum Value : quint8 { small, medium, large, extraLarge, unknown };

        constexpr GroupSize() = default;
        constexpr GroupSize(Value value) : m_value(value) {}
        constexpr Value value() const { return m_value; }

        static QList<GroupSize> allCases();
        // Exact, case-sensitive match of a text value.
        static std::optional<GroupSize> fromText(const QString& text);
        QString text() const;

        QJsonValue toJson() const { return text(); }
        static GroupSize fromJson(const QJsonValue& value);

        friend constexpr bool operator==(GroupSize, GroupSize) = default;
        friend constexpr auto operator<=>(GroupSize, GroupSize) = default;
        friend size_t qHash(GroupSize v, size_t seed = 0) noexcept { return ::qHash(int(v.m_value), seed); }

    private:
        Value m_value = small;
    };

    // Who the listeners mainly are. Stored as its text value, which is also its label.
    class MainRole {
    public:
        enum Value : quint8 { decisionMakers, learners, practicioners, supportersAdvocates, mixedOther };

        constexpr MainRole() = default;
        constexpr MainRole(Value value) : m_value(value) {}
        constexpr Value value() const { return m_value; }

        static QList<MainRole> allCases();
        // Exact, case-sensitive match of a text value.
        static std::optional<MainRole> fromText(const QString& text);
        QString text() const;

        QJsonValue toJson() const { return text(); }
        static MainRole fromJson(const QJsonValue& value);

        friend constexpr bool operator==(MainRole, MainRole) = default;
        friend constexpr auto operator<=>(MainRole, MainRole) = default;
        friend size_t qHash(MainRole v, size_t seed = 0) noexcept { return ::qHash(int(v.m_value), seed); }

    private:
        Value m_value = decisionMakers;
    };

    // The listeners' age band. Stored as its text value, which is also its label.
    class AgeGroup {
    public:
        enum Value : quint8 { _under18, _18to24, _25to34, _35to44, _45to54, _55to64, _65over };

        constexpr AgeGroup() = default;
        constexpr AgeGroup(Value value) : m_value(value) {}
        constexpr Value value() const { return m_value; }

        static QList<AgeGroup> allCases();
        // Exact, case-sensitive match of a text value.
        static std::optional<AgeGroup> fromText(const QString& text);
        QString text() const;

        QJsonValue toJson() const { return text(); }
        static AgeGroup fromJson(const QJsonValue& value);

        friend constexpr bool operator==(AgeGroup, AgeGroup) = default;
        friend constexpr auto operator<=>(AgeGroup, AgeGroup) = default;
        friend size_t qHash(AgeGroup v, size_t seed = 0) noexcept { return ::qHash(int(v.m_value), seed); }

    private:
        Value m_value = _under18;
    };

    // What the listeners already know of the topic. Stored as its text value, which is also its label.
    class KnowledgeLevel {
    public:
        enum Value : quint8 { none, basic, advanced, mixed };

        constexpr KnowledgeLevel() = default;
        constexpr KnowledgeLevel(Value value) : m_value(value) {}
        constexpr Value value() const { return m_value; }

        static QList<KnowledgeLevel> allCases();
        // Exact, case-sensitive match of a text value.
        static std::optional<KnowledgeLevel> fromText(const QString& text);
        QString text() const;

        QJsonValue toJson() const { return text(); }
        static KnowledgeLevel fromJson(const QJsonValue& value);

        friend constexpr bool operator==(KnowledgeLevel, KnowledgeLevel) = default;
        friend constexpr auto operator<=>(KnowledgeLevel, KnowledgeLevel) = default;
        friend size_t qHash(KnowledgeLevel v, size_t seed = 0) noexcept { return ::qHash(int(v.m_value), seed); }

    private:
        Value m_value = none;
    };

    // Why the listeners listen. Stored as its text value, which is also its label.
    class MainMotivation {
    public:
        enum Value : quint8 { learnSkills, solveProblem, getInspired, saveTime_Money, stayUpdated, beEntertained, other };

        constexpr MainMotivation() = default;
        constexpr MainMotivation(Value value) : m_value(value) {}
        constexpr Value value() const { return m_value; }

        static QList<MainMotivation> allCases();
        // Exact, case-sensitive match of a text value.
        static std::optional<MainMotivation> fromText(const QString& text);
        QString text() const;

        QJsonValue toJson() const { return text(); }
        static MainMotivation fromJson(const QJsonValue& value);

        friend constexpr bool operator==(MainMotivation, MainMotivation) = default;
        friend constexpr auto operator<=>(MainMotivation, MainMotivation) = default;
        friend size_t qHash(MainMotivation v, size_t seed = 0) noexcept { return ::qHash(int(v.m_value), seed); }

    private:
        Value m_value = learnSkills;
    };

    GroupSize groupSize;
    MainRole mainRole;
    AgeGroup ageGroup;
    QString shortDescription;
    KnowledgeLevel knowledgeLevel;
    QString opinionOnTopic;
    MainMotivation mainMotivation;
    QString goalOrPain;

    // All eight keys are written and required, empty texts included.
    QJsonObject toJson() const;
    static Audience fromJson(const QJsonValue& value);

    friend bool operator==(const Audience& a, const Audience& b);
};

} // namespace ovrin
