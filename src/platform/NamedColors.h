#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace ovrin {

// The application's named colours in one table: the colour catalogue of the resources and
// the platform's standard colours. One light appearance; fixed sRGB values, so two reads of
// a name are equal and colours compare by their components.
class NamedColors {
public:
    // The colour catalogue.
    static QColor accentColor();
    static QColor accentGray();
    static QColor controlBackground();
    static QColor controlHovered();
    static QColor curtainRed();
    static QColor detailBackground();
    static QColor groupedBackground();
    static QColor radialCenter();
    static QColor radialCenterDark();
    static QColor radialEdge();
    static QColor radialEdgeDark();
    static QColor simpleBackground();
    static QColor simpleForeground();
    static QColor wallPurple();
    static QColor wallPurpleHighlight();

    // The platform's colours for text and chrome.
    static QColor label();
    static QColor secondaryLabel();
    static QColor placeholder();
    static QColor separator();
    // The window background behind controls.
    static QColor windowBackground();

    // The platform's standard colours.
    static QColor blue();
    static QColor purple();
    static QColor pink();
    static QColor red();
    static QColor orange();
    static QColor yellow();
    static QColor green();
    static QColor mint();
    static QColor indigo();
    static QColor brown();
    static QColor gray();
    static QColor cyan();
    static QColor teal();
    static QColor white();
    static QColor black();

    // A colour by its name ("AccentColor", "blue", "secondaryLabel"); none for an unknown name.
    static std::optional<QColor> named(const QString& name);
    // The fifteen names of the colour catalogue, in alphabetical order.
    static QStringList catalogueNames();
    // Every name, the catalogue's first.
    static QStringList names();
};

} // namespace ovrin
