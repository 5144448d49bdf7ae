/*
 * Animates widgets in and out while their real shown or hidden state changes at once. A Transition
 * is a direct child of its widget and remembers the running arrival, the leaving picture and the
 * stage. enter() drives arriveAt() step by step and ends in settle(); leave() hides the widget and
 * hands the rest to a picture that belongs to the host and deletes itself. Either call first
 * collects the presence that an unfinished transition has reached and starts from it, so that
 * reading must come before the old picture or effect is reset.
 */
#include "ui/Transition.h"

#include <QApplication>
#include <QPainter>
#include <QVariantAnimation>

namespace ovrin {

namespace {

// What stands in for a part that comes or goes: a picture of it, drawn through its own effect.
class Picture : public QWidget {
public:
    Picture(QWidget* stage, const QImage& image) : QWidget(stage), m_image(image)
    {
        setObjectName(QStringLiteral("transitionPicture"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(rect(), m_image);
    }

private:
    QImage m_image;
};

// A widget holds one graphics effect at a time, so setting a WidgetEffect would delete the one it
// carries.
bool carriesForeignEffect(const QWidget* widget)
{
    return widget->graphicsEffect() && !qobject_cast<WidgetEffect*>(widget->graphicsEffect());
}

} // namespace

Transition::Transition(QWidget* widget) : QObject(widget), m_widget(widget)
{
    setObjectName(QStringLiteral("transition"));
}

// The arriving picture lies on the stage, which outlives the part.
Transition::~Transition() { delete m_arrivingPicture.data(); }

Presence Transition::faded()
{
    Presence presence;
    presence.opacity = 0;
    return presence;
}

Transition* Transition::of(const QWidget* widget)
{
    // Direct children only, so that the transition of a part nested inside the widget is not taken
    // for its own.
    return widget ? widget->findChild<Transition*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

Transition* Transition::make(QWidget* widget)
{
    Transition* transition = of(widget);
    return transition ? transition : new Transition(widget);
}

QWidget* Transition::leavingPicture(const QWidget* widget)
{
    const Transition* transition = of(widget);
    return transition ? transition->m_picture.data() : nullptr;
}

QWidget* Transition::arrivingPicture(const QWidget* widget)
{
    const Transition* transition = of(widget);
    return transition ? transition->m_arrivingPicture.data() : nullptr;
}

bool Transition::isEntering(const QWidget* widget)
{
    const Transition* transition = of(widget);
    // m_arrival turns null by itself once the finished animation has been deleted.
    return transition && transition->m_arrival;
}

QImage Transition::picture(QWidget* widget, double devicePixelRatio)
{
    // A 100 by 40 widget at ratio 2 gives 200 by 80 pixels; the ratio set on the image keeps its
    // drawn size at 100 by 40.
    QImage image((QSizeF(widget->size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    // The widget's own effect would be drawn into the picture; the picture carries it instead.
    QGraphicsEffect* effect = widget->graphicsEffect();
    // An effect that was already disabled must stay so afterwards. During an arrival over a stage
    // the effect has opacity 0, and left on it would make the picture empty.
    const bool enabled = effect && effect->isEnabled();
    if (enabled)
        effect->setEnabled(false);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (enabled)
        effect->setEnabled(true);
    return image;
}

Presence Transition::stopArrival()
{
    if (!m_arrival)
        return Presence();
    // Deleting the animation makes sure that no further step reaches arriveAt().
    delete m_arrival.data();
    // Over a stage the widget's own effect stays at opacity 0, so the picture's effect tells how
    // far the arrival has got. It is read before the picture is deleted, which takes the effect
    // with it.
    const QWidget* drawn = m_arrivingPicture ? m_arrivingPicture.data() : m_widget;
    const auto* effect = qobject_cast<const WidgetEffect*>(drawn->graphicsEffect());
    const Presence reached = effect ? effect->presence() : Presence();
    delete m_arrivingPicture.data();
    return reached;
}

void Transition::arriveAt(const Presence& presence)
{
    auto* effect = qobject_cast<WidgetEffect*>(m_widget->graphicsEffect());
    if (!effect)
        return;
    // Checked at every step: until the widget lies in the stage, it is drawn in place through its
    // own effect.
    if (!m_stage || !m_stage->isAncestorOf(m_widget)) {
        effect->setPresence(presence);
        return;
    }
    Presence unseen;
    unseen.opacity = 0;
    // Opacity 0 rather than hidden, so the widget keeps its place in the layout and its clicks.
    effect->setPresence(unseen);
    // There is nothing to picture yet, or no longer; the next step tries again.
    if (!m_widget->isVisible() || m_widget->size().isEmpty()) {
        if (m_arrivingPicture)
            m_arrivingPicture->hide();
        return;
    }
    // Where the widget is laid out now, as it looks now.
    const QImage image = picture(m_widget, m_widget->devicePixelRatioF());
    // The cast holds because m_arrivingPicture is only ever set to a Picture, a few lines below.
    auto* still = static_cast<Picture*>(m_arrivingPicture.data());
    if (!still) {
        still = new Picture(m_stage, image);
        WidgetEffect::of(still)->copyShadows(*effect);
        m_arrivingPicture = still;
    } else {
        still->setImage(image);
    }
    // Mapped anew at each step, so the picture follows a widget that the layout moves or resizes
    // meanwhile.
    still->setGeometry(QRect(m_widget->mapTo(m_stage, QPoint()), m_widget->size()));
    WidgetEffect::of(still)->setPresence(presence);
    still->raise();
    still->show();
}

void Transition::settle()
{
    delete m_arrivingPicture.data();
    auto* effect = qobject_cast<WidgetEffect*>(m_widget->graphicsEffect());
    if (!effect)
        return;
    effect->setPresence(Presence());
    // A graphics effect draws its widget off-screen: one that does nothing goes.
    if (m_madeEffect && effect->isPlain()) {
        m_widget->setGraphicsEffect(nullptr);
        m_madeEffect = false;
    }
}

void Transition::enter(QWidget* widget, const Presence& from, const Curve& curve, QWidget* stage)
{
    if (!widget)
        return;
    Transition* transition = make(widget);
    // Taken before show(), and as a QPointer, because an arrival started by show() deletes this
    // picture itself; it then reads as null below.
    QPointer<QWidget> picture = transition->m_picture;
    // A widget without a parent would open as a window; it shows once it has one. Showing it
    // may start an arrival of its own, which this one then takes over.
    if (widget->parentWidget())
        widget->show();
    Presence start = transition->m_arrival ? transition->stopArrival() : from;
    if (picture) {
        // Back before it had gone: from where its picture has got to.
        if (const auto* effect = qobject_cast<const WidgetEffect*>(picture->graphicsEffect()))
            start = effect->presence();
        delete picture.data();
    }
    // The widget is already shown and its old picture gone, so returning here leaves it simply
    // visible.
    if (carriesForeignEffect(widget))
        return;
    if (start.isFull()) {
        transition->settle();
        return;
    }
    // Asked before WidgetEffect::of() provides an effect. The flag's old value counts too: when an
    // arrival is taken over, the effect made for it is already there and would pass for the
    // widget's own.
    transition->m_madeEffect = transition->m_madeEffect || !widget->graphicsEffect();
    WidgetEffect::of(widget);
    transition->m_stage = stage;
    // Drawn at the start at once, so that the widget cannot appear at full presence before the
    // first step.
    transition->arriveAt(start);
    QVariantAnimation* arrival = Motion::progress(curve, transition);
    transition->m_arrival = arrival;
    connect(arrival, &QVariantAnimation::valueChanged, transition, [transition, start](const QVariant& value) {
        transition->arriveAt(Presence::between(start, Presence(), value.toDouble()));
    });
    connect(arrival, &QAbstractAnimation::finished, transition, [transition] { transition->settle(); });
    arrival->start(QAbstractAnimation::DeleteWhenStopped);
}

void Transition::leave(QWidget* widget, const Presence& to, const Curve& curve, QWidget* stage)
{
    if (!widget)
        return;
    // Looked up, not made: a widget that is merely hidden below needs no Transition.
    Transition* transition = of(widget);
    Presence start;
    if (transition) {
        // The reached presence is saved before settle() resets the effect to full, and the new
        // picture goes on from it.
        start = transition->stopArrival();
        delete transition->m_picture.data();
        transition->settle();
    }
    QWidget* host = stage ? stage : widget->parentWidget();
    // mapTo() needs the host to be an ancestor. With any of these conditions unmet, the widget is
    // hidden without a picture.
    const bool drawn = widget->isVisible() && !widget->size().isEmpty() && host && host->isAncestorOf(widget)
                       && !carriesForeignEffect(widget);
    if (!drawn) {
        widget->hide();
        return;
    }
    // Taken while the widget is still shown and laid out. The class name is needed because the
    // local variable hides the function.
    auto* picture = new Picture(host, Transition::picture(widget, widget->devicePixelRatioF()));
    picture->setGeometry(QRect(widget->mapTo(host, QPoint()), widget->size()));
    QPointer<WidgetEffect> effect = WidgetEffect::of(picture);
    if (const auto* own = qobject_cast<const WidgetEffect*>(widget->graphicsEffect()))
        effect->copyShadows(*own);
    effect->setPresence(start);
    if (host == widget->parentWidget())
        picture->stackUnder(widget);
    else
        picture->raise();
    picture->show();
    widget->hide();
    // Hiding hands the focus on only where another widget takes it; a part going keeps none.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == widget || widget->isAncestorOf(focus)))
        focus->clearFocus();
    transition = make(widget);
    transition->m_picture = picture;

    // The picture is the context of both connections, so it finishes and deletes itself even if
    // the widget is destroyed first.
    QVariantAnimation* departure = Motion::progress(curve, picture);
    connect(departure, &QVariantAnimation::valueChanged, picture, [effect, start, to](const QVariant& value) {
        if (effect)
            effect->setPresence(Presence::between(start, to, value.toDouble()));
    });
    connect(departure, &QAbstractAnimation::finished, picture, &QObject::deleteLater);
    departure->start(QAbstractAnimation::DeleteWhenStopped);
}

void Transition::setShown(QWidget* widget, bool shown, const std::optional<Curve>& curve, QWidget* stage,
                          const Presence& away)
{
    // isHidden() tells the widget's own state, whatever its parents' is. A part on its way out is
    // already hidden, so hiding it again lets its picture go on undisturbed.
    if (!widget || shown == !widget->isHidden())
        return;
    if (curve) {
        if (shown)
            enter(widget, away, *curve);
        else
            leave(widget, away, *curve, stage);
        return;
    }
    // Without a curve, whatever is still running ends first, so no picture outlasts the change.
    if (Transition* transition = of(widget)) {
        transition->stopArrival();
        delete transition->m_picture.data();
        transition->settle();
    }
    widget->setVisible(shown);
}

} // namespace ovrin
