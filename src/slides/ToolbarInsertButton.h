#pragma once

#include "slides/ToolbarButtonStyle.h"

#include <functional>

namespace ovrin {

// A wide icon button (60 x 34) always drawn in the accent gradient.
class ToolbarInsertButton : public ToolbarButtonStyle {
    Q_OBJECT

public:
    ToolbarInsertButton(const QString& iconName, const QString& helpText, std::function<void()> action,
                        QWidget* parent = nullptr);
};

} // namespace ovrin
