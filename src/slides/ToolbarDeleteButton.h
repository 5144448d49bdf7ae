#pragma once

#include "slides/ToolbarButtonStyle.h"

#include <functional>

namespace ovrin {

// A wide (60 x 34) quiet button with the delete symbol.
class ToolbarDeleteButton : public ToolbarButtonStyle {
    Q_OBJECT

public:
    ToolbarDeleteButton(const QString& helpText, std::function<void()> action, QWidget* parent = nullptr);
};

} // namespace ovrin
