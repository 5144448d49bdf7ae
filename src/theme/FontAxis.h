#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace ovrin {

// One variation axis of a font (weight, width, slant ...), identified by its four-character tag.
struct FontAxis {
    // The name of an axis: five registered tags, or any other text as a custom name.
    class Name {
    public:
        enum Kind : quint8 { custom, italic, opticalSize, slant, weight, width };

        Name(Kind kind) : m_kind(kind) {}
        static Name makeCustom(const QString& text);
        // "ital", "opsz", "slnt", "wght" and "wdth" (case-sensitive) give the registered
        // names; any other text gives a custom name carrying it.
        static Name fromText(const QString& text);

        Kind kind() const { return m_kind; }
        // The tag text: "wght" for weight, the carried text for a custom name.
        QString text() const;

        // A custom name carrying "wght" is not the weight name.
        friend bool operator==(const Name& a, const Name& b)
        {
            return a.m_kind == b.m_kind && (a.m_kind != custom || a.m_custom == b.m_custom);
        }
        size_t hash(size_t seed) const;
        friend size_t qHash(const Name& name, size_t seed = 0) { return name.hash(seed); }

    private:
        Name(Kind kind, QString text) : m_kind(kind), m_custom(std::move(text)) {}
        Kind m_kind;
        QString m_custom;
    };

    quint32 id = 0;
    Name name = Name::weight;
    QString description;
    double minimumValue = 0;
    double maximumValue = 0;
    double defaultValue = 0;

    // Four 8-bit character codes, the first in the most significant byte. Only single ASCII
    // characters count (CR LF as one LF); a longer text keeps its last four.
    static quint32 tagNumber(const QString& text);
    // Four characters, one per byte from the most significant down.
    static QString tagText(quint32 tag);

    friend bool operator==(const FontAxis&, const FontAxis&) = default;
    size_t hash(size_t seed) const;
    friend size_t qHash(const FontAxis& axis, size_t seed = 0) { return axis.hash(seed); }
};

} // namespace ovrin
