#pragma once

#include "launcher/ResourcesPlaceholderPage.h"

namespace ovrin {

// The blocks page of the resources library: its information line and "Coming Soon".
class ResourcesBlocksView : public ResourcesPlaceholderPage {
    Q_OBJECT

public:
    explicit ResourcesBlocksView(QWidget* parent = nullptr);

    static const QString infoText;
};

} // namespace ovrin
