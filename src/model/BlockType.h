#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace ovrin {

// The kind of a content block and, for text, its style. Stored as the case name.
class BlockType {
public:
    enum Value : quint8 { h1, h2, h3, body, quote, presenterNotes, image, table };

    constexpr BlockType() = default;
    constexpr BlockType(Value value) : m_value(value) {}
    constexpr Value value() const { return m_value; }

    static QList<BlockType> allCases();
    // Exact, case-sensitive match of a stored text.
    static std::optional<BlockType> fromText(const QString& text);
    QString text() const;

    constexpr bool isImage() const { return m_value == image; }
    constexpr bool isTable() const { return m_value == table; }
    constexpr bool isText() const { return !isImage() && !isTable(); }

    QJsonValue toJson() const { return text(); }
    static BlockType fromJson(const QJsonValue& value);

    friend constexpr bool operator==(BlockType, BlockType) = default;
    friend constexpr auto operator<=>(BlockType, BlockType) = default;
    friend size_t qHash(BlockType type, size_t seed = 0) noexcept { return ::qHash(int(type.m_value), seed); }

private:
    Value m_value = h1;
};

} // namespace ovrin
