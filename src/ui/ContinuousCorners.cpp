/*
 * Builds rounded outlines as painter paths and turns them into widget masks. A mask has a fixed
 * shape, so clip() attaches one RoundedClip to the widget, which sets the mask again at each
 * resize; a later clip() finds that object by name and only changes its radius.
 */
#include "ui/ContinuousCorners.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace ovrin {

namespace {

// Keeps its widget's mask to the rounded shape at every size.
class RoundedClip : public QObject {
public:
    // Being a child of the widget, the clip is deleted with it, so m_widget needs no check.
    RoundedClip(QWidget* widget, double radius) : QObject(widget), m_widget(widget), m_radius(radius)
    {
        setObjectName(QStringLiteral("roundedClip"));
        widget->installEventFilter(this);
        apply();
    }

    void setRadius(double radius)
    {
        m_radius = radius;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void apply() { m_widget->setMask(ContinuousCorners::mask(m_widget->rect(), m_radius)); }

    QWidget* m_widget;
    double m_radius;
};

} // namespace

QPainterPath ContinuousCorners::roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    // A 100 by 40 rectangle asked for a radius of 30 gets 20.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath ContinuousCorners::capsule(const QRectF& rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

QRegion ContinuousCorners::mask(const QRect& rect, double radius)
{
    return QRegion(roundedRect(QRectF(rect), radius).toFillPolygon().toPolygon());
}

void ContinuousCorners::clip(QWidget* widget, double radius)
{
    // The cast relies on the name: no other direct child may be called "roundedClip". Deeper
    // descendants are not searched, as they may carry clips of their own.
    if (auto* existing = widget->findChild<QObject*>(QStringLiteral("roundedClip"), Qt::FindDirectChildrenOnly))
        static_cast<RoundedClip*>(existing)->setRadius(radius);
    else
        new RoundedClip(widget, radius);
}

} // namespace ovrin
