/*
 * Draws a capsule button and runs the popover of answers that it opens. A click pins the popover
 * open; a choice, a dismissal or the close timer ends in setPopoverPresented, which alone builds
 * the popover and takes it down. Hover over the chip and over the popover's content is kept in two
 * flags, and a single-shot timer closes the popover if neither is set when it fires. The chip's
 * hover and the presented state also decide the outline and glow, which updateLook brings up to
 * date.
 */
#include "create/CreateInlineSelectionChip.h"

#include "create/CreateInlineChipPopover.h"
#include "create/CreateValidationAttentionModifier.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/InteractiveHoverModifier.h"
#include "ui/Popover.h"
#include "ui/WidgetEffect.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace ovrin {

namespace {

// The bottom padding is one pixel more than the top, so the content sits slightly above the
// capsule's middle.
constexpr int paddingX = 11;
constexpr int paddingTop = 3;
constexpr int paddingBottom = 4;
constexpr double glowRadius = 12;
constexpr double glowOffsetY = 2;

QFont labelFont() { return SystemFont::font(CreateInlineSelectionChip::fontSize, QFont::DemiBold); }

} // namespace

CreateInlineSelectionChip::CreateInlineSelectionChip(QString placeholderSystemImage, std::optional<QString> selectedText,
                                                     std::optional<QString> selectedStoredValue,
                                                     QList<CreateInlineChipOption> options, QList<QColor> gradientColors,
                                                     QColor glowColor, QColor popoverHighlightColor, int attentionTrigger,
                                                     QColor attentionColor, SelectOption selectOption, QWidget* parent)
    : QAbstractButton(parent)
    , m_placeholderSystemImage(std::move(placeholderSystemImage))
    , m_selectedText(std::move(selectedText))
    , m_selectedStoredValue(std::move(selectedStoredValue))
    , m_options(std::move(options))
    , m_gradientColors(std::move(gradientColors))
    , m_glowColor(std::move(glowColor))
    , m_popoverHighlightColor(std::move(popoverHighlightColor))
    , m_selectOption(std::move(selectOption))
    , m_closeTimer(new QTimer(this))
    , m_hover(InteractiveHoverModifier::apply(this, 1.02))
    , m_attention(CreateValidationAttentionModifier::apply(this, attentionTrigger, attentionColor))
{
    setObjectName(QStringLiteral("inlineSelectionChip"));
    updateAccessibleName();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(closeDelayMs);
    connect(m_closeTimer, &QTimer::timeout, this, &CreateInlineSelectionChip::closeIfNotHovered);
    // The clicked signal also comes from the keyboard, so Space opens the popover just as a press
    // inside the capsule does.
    connect(this, &QAbstractButton::clicked, this, &CreateInlineSelectionChip::openPinned);
}

void CreateInlineSelectionChip::setSelectedText(const std::optional<QString>& text)
{
    m_selectedText = text;
    updateAccessibleName();
    // The width follows the text and the size policy is fixed, so the layout must ask for the size
    // hint again.
    updateGeometry();
    update();
}

void CreateInlineSelectionChip::setBlankName(const QString& name)
{
    m_blankName = name;
    updateAccessibleName();
}

QString CreateInlineSelectionChip::blankName() const
{
    // Until a name is set, the symbol's name stands in for it in the accessible name and in the
    // popover's.
    return m_blankName.isEmpty() ? m_placeholderSystemImage : m_blankName;
}

void CreateInlineSelectionChip::updateAccessibleName()
{
    // What the blank asks, then the answer it shows: "talk length: 15min".
    setAccessibleName(m_selectedText ? tr("%1: %2").arg(blankName(), *m_selectedText) : blankName());
}

// Read when a popover is built, so a new value shows at the next opening and not in a list already
// open. The chip itself does not draw it, hence no repaint.
void CreateInlineSelectionChip::setSelectedStoredValue(const std::optional<QString>& value) { m_selectedStoredValue = value; }

int CreateInlineSelectionChip::attentionTrigger() const { return m_attention->trigger(); }

void CreateInlineSelectionChip::setAttentionTrigger(int trigger) { m_attention->setTrigger(trigger); }

bool CreateInlineSelectionChip::hasScheduledClose() const { return m_closeTimer->isActive(); }

CreateInlineChipPopover* CreateInlineSelectionChip::popoverContent() const
{
    return m_popover ? qobject_cast<CreateInlineChipPopover*>(m_popover->content()) : nullptr;
}

void CreateInlineSelectionChip::openPinned()
{
    // The pin and the stopped timer count even when the popover is already open, where
    // setPopoverPresented returns at once.
    m_isPopoverPinnedOpen = true;
    cancelScheduledClose();
    setPopoverPresented(true);
}

void CreateInlineSelectionChip::handleChipHover(bool hovering)
{
    m_isChipHovered = hovering;
    // A pinned popover ignores the pointer leaving. With no popover open the timer may still
    // start, and its close then finds nothing to change. Entering need not stop the timer, because
    // closeIfNotHovered reads the flags when it fires.
    if (!hovering && !m_isPopoverPinnedOpen)
        scheduleClose();
    updateLook();
}

void CreateInlineSelectionChip::handlePopoverHover(bool hovering)
{
    m_isPopoverHovered = hovering;
    if (hovering)
        cancelScheduledClose();
    else if (!m_isPopoverPinnedOpen)
        scheduleClose();
}

void CreateInlineSelectionChip::scheduleClose()
{
    // Each new leave starts the wait again: after leaves at 0 and 100 ms, the close is tried at
    // 280 ms, not at 180.
    cancelScheduledClose();
    m_closeTimer->start();
}

void CreateInlineSelectionChip::closeIfNotHovered()
{
    // Judged at the end of the delay, so a pointer that crosses from the chip to the popover
    // within 180 ms keeps it open.
    if (!m_isChipHovered && !m_isPopoverHovered)
        setPopoverPresented(false);
}

void CreateInlineSelectionChip::cancelScheduledClose() { m_closeTimer->stop(); }

void CreateInlineSelectionChip::closeAfterSelection()
{
    cancelScheduledClose();
    setPopoverPresented(false);
    // Reset by hand: with m_popover already cleared, eventFilter no longer passes on the content's
    // Leave event.
    m_isPopoverHovered = false;
    m_isPopoverPinnedOpen = false;
}

void CreateInlineSelectionChip::handlePresentationChange(bool presented)
{
    // An opening must leave the flags alone, or the pin that openPinned has just set would be
    // lost.
    if (presented)
        return;
    m_isPopoverPinnedOpen = false;
    cancelScheduledClose();
}

void CreateInlineSelectionChip::setPopoverPresented(bool presented)
{
    // Keeps a second open from building another popover, and makes closing a closed one do
    // nothing.
    if (m_isPopoverPresented == presented)
        return;
    // Set before the popover is opened or closed, so that a call coming back in meanwhile meets
    // the new state at the check above.
    m_isPopoverPresented = presented;
    if (presented) {
        // Made anew at each opening, so its active row and focus start afresh.
        auto* popover = new Popover(this);
        auto* content = new CreateInlineChipPopover(m_selectedStoredValue, m_popoverHighlightColor, m_options,
                                                    [this](const CreateInlineChipOption& option) {
                                                        // The owner hears of the choice first, while the
                                                        // popover and its content still exist; closing comes
                                                        // after.
                                                        if (m_selectOption)
                                                            m_selectOption(option);
                                                        closeAfterSelection();
                                                    });
        content->setAccessibleName(tr("%1 options").arg(blankName()));
        // Lets the chip see the content's Enter and Leave events, which eventFilter turns into
        // handlePopoverHover.
        content->installEventFilter(this);
        popover->setContent(content);
        // Closed by anything but us (a click outside, Escape): the system's dismissal.
        popover->setOpenChanged([this](bool open) {
            if (!open)
                setPopoverPresented(false);
        });
        m_popover = popover;
        popover->open();
    } else if (Popover* popover = m_popover) {
        // Cleared first, so popover() and popoverContent() already answer none while the old
        // popover is closing.
        m_popover = nullptr;
        // The callback is emptied before close(), so that our own closing is not reported back as
        // a dismissal.
        popover->setOpenChanged({});
        popover->close();
        // Deletion waits for the event loop, because this can run inside a call made by the
        // content itself, as when a row is chosen.
        popover->deleteLater();
    }
    handlePresentationChange(presented);
    updateLook();
}

void CreateInlineSelectionChip::updateLook()
{
    QColor glow = m_glowColor;
    // The glow's strength scales the colour's own alpha: a colour at 0.5 glows at 0.22 * 0.5 =
    // 0.11 when highlighted and at 0 otherwise.
    glow.setAlphaF(float(glowOpacity() * m_glowColor.alphaF()));
    WidgetEffect::of(this)->setGlow(glow, glowRadius, QPointF(0, glowOffsetY));
    update();
}

QSize CreateInlineSelectionChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // Only the width depends on what is shown. The height comes from the label font in both cases,
    // so the chip does not change height when an answer replaces the symbol.
    const int content = m_selectedText ? metrics.horizontalAdvance(*m_selectedText) : Icons::iconSize(fontSize);
    return QSize(content + 2 * paddingX, metrics.height() + paddingTop + paddingBottom);
}

QPainterPath CreateInlineSelectionChip::capsule() const
{
    // Half a pixel in on each side keeps the one-pixel outline inside the widget: 60 by 30 becomes
    // 59 by 29, with a corner radius of 14.5.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    return path;
}

// Presses in the corners outside the rounded ends do not count as clicks.
bool CreateInlineSelectionChip::hitButton(const QPoint& position) const { return capsule().contains(QPointF(position)); }

void CreateInlineSelectionChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = capsule();
    QLinearGradient fill(0, 0, 0, height());
    // Spreads the colours evenly from top to bottom: three land at 0, 0.5 and 1. A single colour
    // is placed at 0, since the division would otherwise be 0 by 0.
    for (qsizetype i = 0; i < m_gradientColors.size(); ++i)
        fill.setColorAt(m_gradientColors.size() == 1 ? 0 : double(i) / double(m_gradientColors.size() - 1), m_gradientColors[i]);
    painter.fillPath(shape, fill);
    QColor outline = NamedColors::simpleBackground();
    outline.setAlphaF(float(outlineOpacity()));
    painter.setPen(QPen(outline, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    const QColor ink = NamedColors::simpleBackground();
    const QRect content = rect().adjusted(paddingX, paddingTop, -paddingX, -paddingBottom);
    if (m_selectedText) {
        painter.setFont(labelFont());
        painter.setPen(ink);
        painter.drawText(content, Qt::AlignCenter, *m_selectedText);
    } else {
        const QPixmap symbol = Icons::pixmap(m_placeholderSystemImage, fontSize, ink, Icons::Weight::bold, devicePixelRatioF());
        // The pixmap is measured in device pixels; divided by its ratio, 36 pixels at a ratio of 2
        // take up 18 in the layout.
        const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
        // QRect::center names a pixel, not a midpoint: for 11 pixels starting at 0 it gives 5, and
        // the added half reaches the true middle, 5.5.
        painter.drawPixmap(QPointF(content.center().x() + 0.5 - size.width() / 2, content.center().y() + 0.5 - size.height() / 2),
                           symbol);
    }
}

FocusRing::Outline CreateInlineSelectionChip::focusRingOutline() const
{
    const QRectF bounds(rect());
    return {bounds, bounds.height() / 2};
}

void CreateInlineSelectionChip::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    handleChipHover(true);
}

void CreateInlineSelectionChip::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    handleChipHover(false);
}

bool CreateInlineSelectionChip::eventFilter(QObject* watched, QEvent* event)
{
    if (m_popover && watched == m_popover->content()) {
        if (event->type() == QEvent::Enter)
            handlePopoverHover(true);
        else if (event->type() == QEvent::Leave)
            handlePopoverHover(false);
    }
    // The hover events are only observed here; the base class still decides whether the event goes
    // on.
    return QAbstractButton::eventFilter(watched, event);
}

} // namespace ovrin
