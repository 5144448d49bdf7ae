#pragma once

#include <QToolButton>

namespace ovrin {

// The current choice of one of the theme editor's pickers as a small button: its text on a
// faint rounded fill with a chevron after it. The font pickers open their list from it, the
// layout pickers a menu of presets (InstantPopup), so every picker looks the same.
class PickerButton : public QToolButton {
    Q_OBJECT

public:
    PickerButton(double textSize, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ovrin
