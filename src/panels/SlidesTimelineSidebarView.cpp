#include "panels/SlidesTimelineSidebarView.h"

#include "panels/PresentationInspectorContentView.h"
#include "ui/ContinuousCorners.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ovrin {

SlidesTimelineSidebarView::SlidesTimelineSidebarView(PresentationViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , m_sidebar(new PresentationInspectorContentView({}, 0, QString::fromLatin1(PresentationInspectorContentView::defaultTutorialKey),
                                                     viewModel, this))
{
    setObjectName(QStringLiteral("slidesTimelineSidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, 0);
    layout->addWidget(m_sidebar);
}

void SlidesTimelineSidebarView::paintEvent(QPaintEvent*)
{
    // The sidebar's soft shadow all round (black at 0.1, radius 16), painted here rather than
    // as a graphics effect, which would redraw the whole list offscreen on every scroll step.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF frame = m_sidebar->geometry();
    constexpr int steps = 8;
    for (int i = steps; i >= 1; --i) {
        const double spread = 16.0 * i / steps / 2;
        painter.setBrush(QColor(0, 0, 0, int(0.1 * 255 / steps)));
        painter.drawPath(ContinuousCorners::roundedRect(frame.adjusted(-spread, -spread, spread, spread), 16 + spread));
    }
}

} // namespace ovrin
