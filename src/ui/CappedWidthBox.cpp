#include "ui/CappedWidthBox.h"

#include <QEvent>

#include <algorithm>

namespace ovrin {

CappedWidthBox::CappedWidthBox(int maxWidth, QWidget* content, QWidget* parent)
    : QWidget(parent), m_maxWidth(maxWidth), m_content(content)
{
    content->setParent(this);
    content->installEventFilter(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CappedWidthBox::contentHeight(int width) const
{
    const int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : -1;
    return height >= 0 ? height : m_content->sizeHint().height();
}

QSize CappedWidthBox::sizeHint() const
{
    const int width = std::min(m_maxWidth, std::max(m_content->sizeHint().width(), 0));
    return QSize(width, contentHeight(width));
}

QSize CappedWidthBox::minimumSizeHint() const
{
    // The height for a width comes from heightForWidth. The least height is the content's own,
    // not its height at its least width: a box given more width than that (in a scroll area,
    // say) is not held to the height of its narrowest form.
    const QSize least = m_content->minimumSizeHint();
    return QSize(std::min(m_maxWidth, std::max(least.width(), 0)), std::max(least.height(), 0));
}

int CappedWidthBox::heightForWidth(int width) const { return contentHeight(std::min(width, m_maxWidth)); }

void CappedWidthBox::place()
{
    // Given more height than it needs, the content keeps its own and sits in the middle.
    const int width = std::min(this->width(), m_maxWidth);
    const int height = std::min(this->height(), contentHeight(width));
    m_content->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void CappedWidthBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool CappedWidthBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
