/*
 * Sets its items side by side on one capsule-shaped background, with a thin divider between
 * neighbours. The group paints only the background; the items and dividers are child widgets,
 * which Qt draws over it.
 */
#include "slides/ToolbarButtonGroup.h"

#include "platform/NamedColors.h"
#include "slides/ToolbarButtonStyle.h"
#include "ui/ContinuousCorners.h"

#include <QHBoxLayout>
#include <QPainter>

namespace ovrin {

namespace {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("toolbarDivider"));
        setFixedSize(1, ToolbarButtonStyle::controlHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The line is shortened by the inset at both ends, so it stops short of the capsule's
        // edges.
        painter.fillRect(QRect(0, ToolbarButtonGroup::dividerInset, 1, height() - 2 * ToolbarButtonGroup::dividerInset),
                         NamedColors::separator());
    }
};

} // namespace

ToolbarButtonGroup::ToolbarButtonGroup(const QList<QWidget*>& items, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbarButtonGroup"));
    setFixedHeight(ToolbarButtonStyle::controlHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Skipping the first item leaves no divider at the outer ends: three items get two, a
        // single item none.
        if (i > 0)
            layout->addWidget(new Divider(this), 0, Qt::AlignVCenter);
        layout->addWidget(items[i], 0, Qt::AlignVCenter);
    }
}

void ToolbarButtonGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::controlBackground());
    painter.drawPath(ContinuousCorners::capsule(rect()));
}

} // namespace ovrin
