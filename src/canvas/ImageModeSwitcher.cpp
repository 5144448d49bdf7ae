/*
 * Shows one checkable item per mode on a painted capsule and keeps the checked item in step with
 * the stored selection. A click and a call from outside both go through setSelectedSwitcherMode,
 * which sets every item's check mark and then emits the change signal if the mode differs. The
 * items paint their own dot, icon and title, while the switcher paints just the background beneath
 * them.
 */
#include "canvas/ImageModeSwitcher.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/WidgetEffect.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace ovrin {

namespace {

constexpr int itemSpacing = 14;
constexpr int sidePadding = 20;
constexpr double dotSize = 4;
constexpr double dotTop = 1;
constexpr double titleBottom = 7;

// The title is the untranslated source text, translated when an item is built; the symbol picks
// the icon and the name becomes the item's object name.
struct ModeText {
    ImageSwitcherModes mode;
    const char* title;
    const char* symbol;
    const char* name;
};

// The constructor appends one item per entry in this order, and later code pairs m_items[i] with
// modes[i], so the two must stay the same length and order.
const ModeText modes[] = {
    {ImageSwitcherModes::crop, QT_TRANSLATE_NOOP("ImageModeSwitcher", "Crop"), "crop", "cropModeItem"},
    {ImageSwitcherModes::rotate, QT_TRANSLATE_NOOP("ImageModeSwitcher", "Rotate"), "rectangle.landscape.rotate",
     "rotateModeItem"},
    {ImageSwitcherModes::round, QT_TRANSLATE_NOOP("ImageModeSwitcher", "Round"), "beziercurve", "roundModeItem"},
};

// One mode: the dot while selected, then the icon and the title at the foot.
class ModeItem : public QAbstractButton {
public:
    ModeItem(const ModeText& mode, const ImageModeSwitcher::Metrics& metrics, QWidget* parent)
        : QAbstractButton(parent), m_symbol(QString::fromLatin1(mode.symbol)), m_metrics(metrics)
    {
        setObjectName(QString::fromLatin1(mode.name));
        setText(ImageModeSwitcher::tr(mode.title));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // The font is set before the width is worked out, since the item is as wide as the wider
        // of its title and its icon, rounded up so that neither is cut.
        m_font = SystemFont::font(metrics.titleSize, QFont::Medium);
        const double width = std::max(QFontMetricsF(m_font).horizontalAdvance(text()),
                                      double(Icons::iconSize(metrics.imageSize)));
        setFixedSize(int(std::ceil(width)), int(std::ceil(metrics.capsuleHeight)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = isChecked() ? NamedColors::simpleForeground() : NamedColors::gray();
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(NamedColors::accentColor());
            painter.drawEllipse(QRectF((width() - dotSize) / 2, dotTop, dotSize, dotSize));
        }
        const QFontMetricsF metrics(m_font);
        // Placed from the bottom up: at a height of 50 with a 12-high title line, the title starts
        // at 50 - 7 - 12 = 31 and a 22-high icon frame spans 9 to 31.
        const double titleTop = height() - titleBottom - metrics.height();
        const QRectF iconFrame(0, titleTop - m_metrics.imageHeight, width(), m_metrics.imageHeight);
        const int edge = Icons::iconSize(m_metrics.imageSize);
        const QPixmap symbol = Icons::pixmap(m_symbol, m_metrics.imageSize, colour);
        painter.drawPixmap(QRectF(iconFrame.center().x() - edge / 2.0, iconFrame.center().y() - edge / 2.0, edge, edge),
                           symbol, QRectF(symbol.rect()));
        painter.setFont(m_font);
        painter.setPen(colour);
        painter.drawText(QRectF(0, titleTop, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    QString m_symbol;
    ImageModeSwitcher::Metrics m_metrics;
    QFont m_font;
};

} // namespace

ImageModeSwitcher::ImageModeSwitcher(ImageSwitcherModes selected, Metrics metrics, QWidget* parent)
    : QWidget(parent), m_metrics(metrics), m_selected(selected)
{
    setObjectName(QStringLiteral("imageModeSwitcher"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(sidePadding, 0, sidePadding, 0);
    layout->setSpacing(itemSpacing);
    for (const ModeText& text : modes) {
        auto* item = new ModeItem(text, m_metrics, this);
        item->setChecked(text.mode == selected);
        // A click on the selected item keeps it selected.
        connect(item, &QAbstractButton::clicked, this, [this, item, mode = text.mode] {
            item->setChecked(true);
            setSelectedSwitcherMode(mode);
        });
        layout->addWidget(item);
        m_items.append(item);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    WidgetEffect::of(this)->setShadow(QColor(0, 0, 0, 84), metrics.capsuleHeight / 2, QPointF(0, 0));
}

void ImageModeSwitcher::setSelectedSwitcherMode(ImageSwitcherModes mode)
{
    // Runs before the early return because a checkable button has already toggled itself when
    // clicked arrives: a click on the selected item unchecks it, and the mode is unchanged.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->setChecked(modes[i].mode == mode);
    if (m_selected == mode)
        return;
    // Stored before the signal, so a slot that reads selectedSwitcherMode() gets the new mode.
    m_selected = mode;
    Q_EMIT selectedSwitcherModeChanged(mode);
}

QAbstractButton* ImageModeSwitcher::item(ImageSwitcherModes mode) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (modes[i].mode == mode)
            return m_items[i];
    }
    // Reached for a value that has no entry in the table.
    return nullptr;
}

QSize ImageModeSwitcher::sizeHint() const
{
    // Repeats the layout's margins and gaps: three items give 2 * 20 + 14 * 2 = 68 plus their
    // widths. The fixed size policy holds the widget to this hint, so a change to the layout's
    // spacing must be made here too.
    int width = 2 * sidePadding + itemSpacing * int(m_items.size() - 1);
    for (const QAbstractButton* item : m_items)
        width += item->width();
    return QSize(width, int(std::ceil(m_metrics.capsuleHeight)));
}

void ImageModeSwitcher::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousCorners::capsule(rect()), NamedColors::simpleBackground());
}

} // namespace ovrin
