/*
 * Keeps the colours in one constant table and serves them by name. The accessors go through
 * colourOf to named(), which looks the name up in a hash built from the table on first use, so a
 * value is changed in one place. The lists of names read the table itself instead, because a QHash
 * keeps no order and theirs must be the table's.
 */
#include "platform/NamedColors.h"

#include <QHash>

#include <iterator>

namespace ovrin {

namespace {

// One row of the table. The alpha is the top byte of the value, so an opaque colour must start
// with 0xFF; 0x9E, as in secondaryLabel, is 158 of 255, about 62% opaque.
struct Named {
    const char* name;
    QRgb value; // #AARRGGBB
};

// Values of our own: a light look with a violet accent. The first fifteen are the catalogue.
const Named table[] = {
    {"AccentColor", 0xFF5B4FE9},
    {"AccentGray", 0xFF8A8A96},
    {"ControlBackground", 0xFFF1F1F5},
    {"ControlHovered", 0xFFE4E4EC},
    {"CurtainRed", 0xFFA8222C},
    {"DetailBackground", 0xFFF9F9FB},
    {"GroupedBackground", 0xFFF2F2F6},
    {"RadialCenter", 0xFFFFFFFF},
    {"RadialCenterDark", 0xFF2B2A3A},
    {"RadialEdge", 0xFFE6E5EF},
    {"RadialEdgeDark", 0xFF14141C},
    {"SimpleBackground", 0xFFFFFFFF},
    {"SimpleForeground", 0xFF1B1B1F},
    {"WallPurple", 0xFF7A5CF5},
    {"WallPurpleHighlight", 0xFFA77BF3},

    {"label", 0xFF1B1B1F},
    {"secondaryLabel", 0x9E3A3A44},
    {"placeholder", 0x573A3A44},
    {"separator", 0x2E3A3A44},
    {"windowBackground", 0xFFF6F6F8},

    {"blue", 0xFF1E7CF2},
    {"purple", 0xFFA553D9},
    {"pink", 0xFFF0457A},
    {"red", 0xFFEF4135},
    {"orange", 0xFFF7902A},
    {"yellow", 0xFFF5C518},
    {"green", 0xFF33B864},
    {"mint", 0xFF12C2B0},
    {"indigo", 0xFF5B57D1},
    {"brown", 0xFF9C7A56},
    {"gray", 0xFF8C8C94},
    {"cyan", 0xFF2AA8E0},
    {"teal", 0xFF2F9FB5},
    {"white", 0xFFFFFFFF},
    {"black", 0xFF000000},
};
// Has to equal the number of catalogue rows at the top of the table, since catalogueNames() cuts
// the list by position. A row added to or removed from that group needs this number changed with
// it.
constexpr int catalogueSize = 15;

// Dereferences the result without a test, so the name must be in the table, spelled in the same
// case. Renaming a row means changing its accessor below too.
QColor colourOf(const char* name) { return *NamedColors::named(QLatin1String(name)); }

} // namespace

QColor NamedColors::accentColor() { return colourOf("AccentColor"); }
QColor NamedColors::accentGray() { return colourOf("AccentGray"); }
QColor NamedColors::controlBackground() { return colourOf("ControlBackground"); }
QColor NamedColors::controlHovered() { return colourOf("ControlHovered"); }
QColor NamedColors::curtainRed() { return colourOf("CurtainRed"); }
QColor NamedColors::detailBackground() { return colourOf("DetailBackground"); }
QColor NamedColors::groupedBackground() { return colourOf("GroupedBackground"); }
QColor NamedColors::radialCenter() { return colourOf("RadialCenter"); }
QColor NamedColors::radialCenterDark() { return colourOf("RadialCenterDark"); }
QColor NamedColors::radialEdge() { return colourOf("RadialEdge"); }
QColor NamedColors::radialEdgeDark() { return colourOf("RadialEdgeDark"); }
QColor NamedColors::simpleBackground() { return colourOf("SimpleBackground"); }
QColor NamedColors::simpleForeground() { return colourOf("SimpleForeground"); }
QColor NamedColors::wallPurple() { return colourOf("WallPurple"); }
QColor NamedColors::wallPurpleHighlight() { return colourOf("WallPurpleHighlight"); }

QColor NamedColors::label() { return colourOf("label"); }
QColor NamedColors::secondaryLabel() { return colourOf("secondaryLabel"); }
QColor NamedColors::placeholder() { return colourOf("placeholder"); }
QColor NamedColors::separator() { return colourOf("separator"); }
QColor NamedColors::windowBackground() { return colourOf("windowBackground"); }

QColor NamedColors::blue() { return colourOf("blue"); }
QColor NamedColors::purple() { return colourOf("purple"); }
QColor NamedColors::pink() { return colourOf("pink"); }
QColor NamedColors::red() { return colourOf("red"); }
QColor NamedColors::orange() { return colourOf("orange"); }
QColor NamedColors::yellow() { return colourOf("yellow"); }
QColor NamedColors::green() { return colourOf("green"); }
QColor NamedColors::mint() { return colourOf("mint"); }
QColor NamedColors::indigo() { return colourOf("indigo"); }
QColor NamedColors::brown() { return colourOf("brown"); }
QColor NamedColors::gray() { return colourOf("gray"); }
QColor NamedColors::cyan() { return colourOf("cyan"); }
QColor NamedColors::teal() { return colourOf("teal"); }
QColor NamedColors::white() { return colourOf("white"); }
QColor NamedColors::black() { return colourOf("black"); }

std::optional<QColor> NamedColors::named(const QString& name)
{
    // Built once; a function-local static is initialised once even under concurrent first use.
    static const QHash<QString, QRgb> index = [] {
        QHash<QString, QRgb> made;
        // The names must be unique: insert() replaces the value of a key already present, so the
        // later of two equal names would win here while names() listed both.
        for (const Named& entry : table)
            made.insert(QLatin1String(entry.name), entry.value);
        return made;
    }();
    // The lookup is exact and case-sensitive: "blue" is found, "Blue" is not.
    const auto found = index.constFind(name);
    if (found == index.constEnd())
        return std::nullopt;
    // fromRgba keeps the alpha byte, whereas the QColor constructor taking a QRgb ignores it and
    // would make separator, with alpha 0x2E, opaque.
    return QColor::fromRgba(*found);
}

// Takes positions 0 to 14, from AccentColor to WallPurpleHighlight; label, at 15, is the first
// left out.
QStringList NamedColors::catalogueNames() { return names().mid(0, catalogueSize); }

QStringList NamedColors::names()
{
    QStringList all;
    for (const Named& entry : table)
        all.append(QLatin1String(entry.name));
    return all;
}

} // namespace ovrin
