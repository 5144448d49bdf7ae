/*
 * Paints a clickable story card by hand and derives its height from its width. The positions form
 * a chain: the picture's height places the title, the title's bottom places the subtitle, and the
 * subtitle's bottom gives heightForWidth(). paintEvent() runs the same chain at the current width,
 * so the drawing matches the height reported to the layout.
 */
#include "launcher/ResourceStoryCard.h"

#include "launcher/StoryHeaderImage.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/InteractiveHoverModifier.h"
#include "ui/WidgetEffect.h"

#include <QPainter>

namespace ovrin {

namespace {

// Built on first use and shared by measuring and painting; with two different fonts the text would
// no longer fit its box.
const QFont& titleFont()
{
    static const QFont font = SystemFont::font(18, QFont::Bold);
    return font;
}

const QFont& subtitleFont()
{
    static const QFont font = SystemFont::font(13);
    return font;
}

constexpr int sidePadding = 8;

} // namespace

ResourceStoryCard::ResourceStoryCard(ResourceStory story, QWidget* parent)
    : QAbstractButton(parent), m_story(std::move(story))
{
    setObjectName(QStringLiteral("resourceStoryCard"));
    setAccessibleName(m_story.title);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QColor shadow(Qt::black);
    shadow.setAlphaF(0.2f);
    WidgetEffect::of(this)->setShadow(shadow, 20, QPointF(0, 0));
    InteractiveHoverModifier::apply(this, hoverScale);
}

QRect ResourceStoryCard::titleRect(int width) const
{
    const int top = StoryHeaderImage::heightFor(m_story.headerImageName, width) + 8;
    // Keeps the wrap width at 1 or more on a card narrower than its padding: at width 10 the
    // subtraction gives -6.
    const int inner = std::max(1, width - 2 * sidePadding);
    // The 10000 only leaves the height open for wrapping; of the result just the height is used.
    const QRect text = QFontMetrics(titleFont()).boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, m_story.title);
    return QRect(sidePadding, top, inner, text.height());
}

QRect ResourceStoryCard::subtitleRect(int width) const
{
    // QRect::bottom() is the last row inside, hence the + 1, then a gap of 2. A title box at 100
    // with height 22 has its bottom at 121, so the subtitle starts at 124.
    const int top = titleRect(width).bottom() + 1 + 2;
    const int inner = std::max(1, width - 2 * sidePadding);
    const QRect text =
        QFontMetrics(subtitleFont()).boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, m_story.subtitle);
    return QRect(sidePadding, top, inner, text.height());
}

// The + 1 turns the last row into a height and 12 is the bottom margin: a subtitle box at 124 with
// height 16 ends at 139 and gives 152.
int ResourceStoryCard::heightForWidth(int width) const { return subtitleRect(width).bottom() + 1 + 12; }

QSize ResourceStoryCard::sizeHint() const { return QSize(300, heightForWidth(300)); }

void ResourceStoryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ContinuousCorners::roundedRect(rect(), cornerRadius);
    painter.setClipPath(shape);
    painter.fillPath(shape, NamedColors::detailBackground());
    const int pictureHeight = StoryHeaderImage::heightFor(m_story.headerImageName, width());
    StoryHeaderImage::paint(painter, QRect(0, 0, width(), pictureHeight), m_story.headerImageName,
                            StoryHeaderImage::Corners::top, m_pictureCache);
    painter.setFont(titleFont());
    painter.setPen(NamedColors::label());
    painter.drawText(titleRect(width()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_story.title);
    painter.setFont(subtitleFont());
    painter.setPen(NamedColors::gray());
    painter.drawText(subtitleRect(width()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_story.subtitle);
}

} // namespace ovrin
