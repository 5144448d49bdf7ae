#pragma once

#include "slides/ToolbarButtonStyle.h"

#include <functional>

namespace ovrin {

// The toolbars' button: an icon alone (34 x 34), or an icon and a title (as wide as the
// title needs). The help text is its tooltip; a click runs the action unless it is disabled.
class ToolbarButton : public ToolbarButtonStyle {
    Q_OBJECT

public:
    ToolbarButton(const QString& title, const QString& iconName, const QString& helpText,
                  std::function<void()> action = {}, QWidget* parent = nullptr);

    void setDisabled(bool disabled) { setEnabled(!disabled); }
};

} // namespace ovrin
