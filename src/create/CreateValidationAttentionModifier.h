#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QTimer;
class QVariantAnimation;
class QWidget;

namespace ovrin {

class SpringAnimation;

// The wizard's attention cue on one answer field: a pulse (a spring to scale 1.1 with a
// coloured glow), a short shake (10, -8, 6, -4, 0 points) and a spring back to rest. A new
// trigger above 0 plays it from the start; 0 or an unchanged trigger plays nothing; hiding
// the field stops it and puts the field back at rest at once. Drawn through the widget's
// one WidgetEffect, so it works on any widget.
class CreateValidationAttentionModifier : public QObject {
    Q_OBJECT
public:
    // Attaches the cue to a widget; it lives as long as the widget. The first trigger plays
    // nothing.
    static CreateValidationAttentionModifier* apply(QWidget* widget, int trigger, const QColor& color);

    int trigger() const { return m_trigger; }
    // Plays the cue when the trigger changes to a value above 0.
    void setTrigger(int trigger);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    double scale() const { return m_scale; }
    double horizontalOffset() const { return m_horizontalOffset; }
    double glowOpacity() const { return m_glowOpacity; }
    bool isPlaying() const { return m_step != idle; }
    // -1 at rest, else the index of the next shake offset (past the last while settling).
    int step() const { return m_step; }
    bool isAtRest() const;

    // The steps of the cue, for tests and for the owner.
    void startAnimation();
    void cancel();

    static constexpr double pulseScale = 1.1;
    static constexpr double pulseGlowOpacity = 0.28;
    static constexpr double glowRadius = 18;
    static constexpr double glowOffsetY = 6;

Q_SIGNALS:
    // The scale, offset or glow moved.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CreateValidationAttentionModifier(QWidget* widget, int trigger, const QColor& color);

    struct State {
        double scale = 1;
        double offset = 0;
        double glow = 0;
    };
    void advance();
    void show(State state);
    void resetAtOnce();

    static constexpr int idle = -1;

    QPointer<QWidget> m_widget;
    int m_trigger;
    QColor m_color;
    double m_scale = 1;
    double m_horizontalOffset = 0;
    double m_glowOpacity = 0;
    // Where the cue is: idle, else the index of the next shake offset (past the last: settling).
    int m_step = idle;
    // Each animation moves its own values from where they stood when it started.
    State m_pulseFrom;
    double m_shakeFrom = 0;
    double m_shakeTo = 0;
    State m_settleFrom;
    SpringAnimation* m_pulse;
    SpringAnimation* m_settle;
    QVariantAnimation* m_shake;
    QTimer* m_timer;
};

} // namespace ovrin
