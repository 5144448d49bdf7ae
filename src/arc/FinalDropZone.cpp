/*
 * Registers one zone with the shared drop zones and turns its targeted callback into an animated
 * change of height. The callback reaches setDropTarget, which starts a spring; the spring's values
 * go through setOpening, which sets the widget's real height, so the layout around it moves along,
 * and paintEvent draws from the same value.
 */
#include "arc/FinalDropZone.h"

#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"
#include "ui/Motion.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ovrin {

FinalDropZone::FinalDropZone(ArcDropZones& zones, int arcMaxWidth, QWidget* parent)
    : QWidget(parent), m_arcMaxWidth(arcMaxWidth), m_animation(new SpringAnimation(ArcDropZones::targetingSpring, this))
{
    setObjectName(QStringLiteral("finalDropZone"));
    setMaximumWidth(m_arcMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(guideHeight);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setOpening(value.toDouble()); });

    ArcDropZones::Zone zone;
    zone.owner = this;
    zone.area = [this] { return QRegion(rect()); };
    // Counted when asked, not at registration: with three sections the target is index 3, one past
    // the last. The zones object is held by reference and must outlive this callback.
    zone.target = [&zones] { return ArcDropTarget::section(zones.arc().get().sections.size()); };
    zone.haptics = ArcDropZones::HapticRule::everyChange;
    zone.setTargeted = [this](bool targeted) { setDropTarget(targeted); };
    zones.add(std::move(zone));
}

QSize FinalDropZone::sizeHint() const { return {m_arcMaxWidth, height()}; }

void FinalDropZone::setDropTarget(bool targeted)
{
    if (m_isDropTarget == targeted)
        return;
    m_isDropTarget = targeted;
    m_animation->stop();
    // Starts from the current opening, so a drag that leaves halfway closes from there without a
    // jump.
    m_animation->setStartValue(m_opening);
    m_animation->setEndValue(targeted ? 1.0 : 0.0);
    m_animation->start();
    update();
}

void FinalDropZone::setOpening(double opening)
{
    m_opening = opening;
    // Half open gives 22 + 50 = 72. A spring value below 0 is held at the guide's height.
    setFixedHeight(guideHeight + int(std::lround(std::max(0.0, opening) * highlightHeight)));
    update();
}

void FinalDropZone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_isDropTarget) {
        painter.setBrush(NamedColors::gray());
        painter.drawRect(QRectF((width() - guideWidth) / 2.0, 0, guideWidth, guideHeight));
    }
    // The height may follow a spring past 1, but the alpha may not.
    const double open = std::clamp(m_opening, 0.0, 1.0);
    if (open > 0) {
        QColor fill = NamedColors::gray();
        fill.setAlphaF(0.1 * open);
        painter.setBrush(fill);
        const double height = std::max(0.0, double(this->height() - guideHeight));
        painter.drawPath(ContinuousCorners::roundedRect(QRectF(0, guideHeight, width(), height), highlightRadius));
    }
}

} // namespace ovrin
