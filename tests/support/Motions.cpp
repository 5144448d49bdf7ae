#include "support/Motions.h"

#include "ui/AnimatedValue.h"
#include "ui/ClipBox.h"
#include "ui/Transition.h"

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
    const auto* effect = qobject_cast<const WidgetEffect*>(widget->graphicsEffect());
    const Presence presence = effect ? effect->presence() : Presence();
    animation->resume();
    return presence;
}

} // namespace ovrin::test
