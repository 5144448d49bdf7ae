#pragma once

#include "launcher/ResourcesPlaceholderPage.h"

namespace ovrin {

// The audiences page of the resources library: its information line and "Coming Soon".
class ResourcesAudiencesView : public ResourcesPlaceholderPage {
    Q_OBJECT

public:
    explicit ResourcesAudiencesView(QWidget* parent = nullptr);

    static const QString infoText;
};

} // namespace ovrin
