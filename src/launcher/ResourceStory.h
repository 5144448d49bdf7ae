#pragma once

#include <QColor>
#include <QString>
#include <QUuid>

namespace ovrin {

// One built-in inspiration story. Two stories are equal only when every field is, the
// identifier included.
struct ResourceStory {
    QUuid id;
    // The named image shown as its header picture.
    QString headerImageName;
    QString title;
    QString subtitle;
    // Paragraphs separated by a space and a blank line.
    QString text;
    // Its page name on the maker's web site, below "inspiration/".
    QString link;
    QColor tintColor;

    friend bool operator==(const ResourceStory&, const ResourceStory&) = default;
};

} // namespace ovrin
