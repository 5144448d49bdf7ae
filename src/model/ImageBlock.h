#pragma once

#include "model/ContentAlignment.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace ovrin {

// An image on a slide; sizes in units of the 1920 x 1080 reference slide.
struct ImageBlock {
    QUuid id;
    ContentAlignment contentAlignment = ContentAlignment::leading;
    // Empty while no image has been chosen.
    QString imagePath;
    double imageHeight = 0;
    double cornerRadius = 0;

    QJsonObject toJson() const;
    static ImageBlock fromJson(const QJsonValue& value);

    friend bool operator==(const ImageBlock& a, const ImageBlock& b);
};

} // namespace ovrin
