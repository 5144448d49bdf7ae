#include "support/Motions.h"

#include "ui/AnimatedValue.h"
#include "ui/ClipBox.h"
#include "ui/Transition.h"

#include <QApplication>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace ovrin::test {

bool motionsSettled(const QWidget* root)
{
    const QList<QWidget*> parts = root->findChildren<QWidget*>();
    const bool widgetsAtRest = std::none_of(parts.begin(), parts.end(), [](const QWidget* part) {
        const auto* box = qobject_cast<const ClipBox*>(part);
        return Transition::isEntering(part) || part->objectName() == QStringLiteral("transitionPicture")
               || (box && box->isMoving());
    });
    const QList<AnimatedValue*> values = root->findChildren<AnimatedValue*>();
    return widgetsAtRest && std::none_of(values.begin(), values.end(), [](const AnimatedValue* value) { return value->isMoving(); });
}

Presence presenceAt(QWidget* widget, double fraction)
{
    // A picture runs its own departure; a part's arrival belongs to its transition.
    auto* animation = widget->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    if (const QObject* transition = widget->findChild<QObject*>(QStringLiteral("transition"), Qt::FindDirectChildrenOnly))
        animation = transition->findChild<QVariantAnimation*>();
    if (!animation)
        return Presence();
    animation->pause();
    animation->setCurrentTime(int(animation->duration() * fraction));
    // Over a stage the arrival is drawn by a picture of the part.
    const QWidget* drawn = Transition::arrivingPicture(widget) ? Transition::arrivingPicture(widget) : widget;
    const auto* effect = qobject_cast<const WidgetEffect*>(drawn->graphicsEffect());
    const Presence presence = effect ? effect->presence() : Presence();
    animation->resume();
    return presence;
}

QImage frameAt(QWidget* root, double fraction)
{
    QList<QPointer<QVariantAnimation>> held;
    for (QVariantAnimation* animation : root->findChildren<QVariantAnimation*>()) {
        if (animation->state() != QAbstractAnimation::Running)
            continue;
        animation->pause();
        held.append(animation);
    }
    // What waits to be shown or laid out is, before the motions move on; then heights that
    // moved lay their boxes out again before the picture. Nested layouts settle a level a turn.
    const auto layOut = [] {
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
    };
    layOut();
    for (const QPointer<QVariantAnimation>& animation : held) {
        if (animation)
            animation->setCurrentTime(int(animation->duration() * fraction));
    }
    layOut();
    const QImage frame = root->grab().toImage();
    for (const QPointer<QVariantAnimation>& animation : held) {
        if (animation)
            animation->resume();
    }
    return frame;
}

} // namespace ovrin::test
