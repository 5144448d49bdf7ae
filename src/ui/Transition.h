#pragma once

#include "ui/Motion.h"
#include "ui/WidgetEffect.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace ovrin {

// The coming and going of a part of a screen, drawn through the part's WidgetEffect.
//
// A part that comes is shown at once and drawn from a given presence to its full one. A part
// that goes is hidden at once, so from then on it takes no room, clicks or focus, and a
// picture of it goes from where it was towards a given presence, letting every click through,
// and deletes itself at the end. A change while a transition runs takes over from where it
// has got to: a part coming back while its picture still goes starts from the picture.
// Qt clips a widget's drawing to its parent; a part whose move reaches past its parent's
// edges comes in over a larger ancestor, a stage, where a picture of it is drawn instead.
//
// A part carrying a graphics effect other than WidgetEffect comes and goes at once.
class Transition : public QObject {
    Q_OBJECT
public:
    // The presence of a part that fades: the platform's default coming and going.
    static Presence faded();

    // Shows `widget` and brings it in from `from` along the curve. Over `stage` (an ancestor,
    // once the widget lies in it) the widget draws nothing as it comes: a picture of it, taken
    // afresh at every step, comes in above everything there, while the widget in its place
    // takes the clicks.
    static void enter(QWidget* widget, const Presence& from, const Curve& curve, QWidget* stage = nullptr);
    // Hides `widget` and sends a picture of it towards `to` along the curve, over `stage` (an
    // ancestor; the widget's parent when none is given, the picture then taking the widget's
    // place among its siblings; over another ancestor it lies above everything there). A part
    // whose parent changes size as it goes names a stage that does not.
    static void leave(QWidget* widget, const Presence& to, const Curve& curve, QWidget* stage = nullptr);
    // Shows or hides a part: with a curve it comes from, or goes to, `away`; without one at once.
    static void setShown(QWidget* widget, bool shown, const std::optional<Curve>& curve, QWidget* stage = nullptr,
                         const Presence& away = faded());

    // The picture still going in the place of `widget`; null when none is.
    static QWidget* leavingPicture(const QWidget* widget);
    // The picture coming in over a stage for `widget`; null when none is.
    static QWidget* arrivingPicture(const QWidget* widget);
    // Whether `widget` is still on its way in.
    static bool isEntering(const QWidget* widget);
    // A picture of a widget and its children as they are drawn, leaving out the widget's own
    // effect, at the given device pixel ratio.
    static QImage picture(QWidget* widget, double devicePixelRatio);

private:
    explicit Transition(QWidget* widget);
    ~Transition() override;
    static Transition* of(const QWidget* widget);
    static Transition* make(QWidget* widget);
    // Stops the arrival under way, if any, and gives the presence it had reached.
    Presence stopArrival();
    // The widget as laid out again: full presence, and no effect of ours left doing nothing.
    void settle();
    // Draws the arrival at a presence: through the widget's effect, or over the stage.
    void arriveAt(const Presence& presence);

    QWidget* m_widget;
    QPointer<QVariantAnimation> m_arrival;
    QPointer<QWidget> m_picture;
    QPointer<QWidget> m_stage;
    QPointer<QWidget> m_arrivingPicture;
    // The effect was made for the transition, so it goes when it draws nothing.
    bool m_madeEffect = false;
};

} // namespace ovrin
