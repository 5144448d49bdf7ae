#pragma once

#include "ui/ExtendedColorPicker.h"
#include "ui/Popover.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarEnvironment.h"

#include <QPointer>

namespace ovrin {


// A colour swatch button of the toolbars: always active and tinted with the colour it edits;
// a click opens (or closes) a popover with the colour picker, and a picked colour goes to
// `picked`. Opening and closing, however it closes, are reported to the environment.
class ToolbarColorButton : public ToolbarButton {
    Q_OBJECT

public:
    ToolbarColorButton(const QString& helpText, const ToolbarEnvironment& environment,
                       std::function<QColor()> current, std::function<void(const QColor&)> picked,
                       QWidget* parent = nullptr);
    ~ToolbarColorButton() override;

    bool isPickerShown() const;
    void setPickerShown(bool shown);
    Popover* popover() const { return m_popover; }
    ExtendedColorPicker* picker() const { return m_picker; }
    // Reads the edited colour again.
    void refresh();

    static constexpr int popoverHeight = 280;

private:
    ToolbarEnvironment m_environment;
    std::function<QColor()> m_current;
    std::function<void(const QColor&)> m_picked;
    QPointer<Popover> m_popover;
    QPointer<ExtendedColorPicker> m_picker;
};

} // namespace ovrin
