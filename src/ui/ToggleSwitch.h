#pragma once

#include "ui/FocusRing.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

class QVariantAnimation;

namespace ovrin {

// An on/off switch: a capsule track, filled with the tint when on, and a white knob that
// slides across. It is a checkable button, so `toggled` reports the user's changes and
// `setChecked` the program's (a QSignalBlocker keeps a sync silent). Space toggles it when
// focused; a label given as text is drawn to its left, like a settings row. The window's ring
// shows its focus round the track.
class ToggleSwitch : public QAbstractButton, public FocusRing::Shaped {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    explicit ToggleSwitch(const QString& text, QWidget* parent = nullptr);

    // The fill of the track when on; the accent colour when none is set.
    void setTint(std::optional<QColor> tint);
    QColor tint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    FocusRing::Outline focusRingOutline() const override;

    static constexpr int trackWidth = 38;
    static constexpr int trackHeight = 22;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void checkStateSet() override;

private:
    QRectF trackRect() const;
    void moveKnob(bool animated);

    std::optional<QColor> m_tint;
    double m_knob = 0; // 0 off, 1 on
    QVariantAnimation* m_animation = nullptr;
};

} // namespace ovrin
