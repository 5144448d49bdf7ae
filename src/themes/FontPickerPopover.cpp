/*
 * Builds a scrolling list with one self-painted row per font family. Each row gets its font from
 * rowFont(), which goes through the same resolution as slide text, and the row named like the
 * current font is drawn with a checkmark. A click passes from the row to the selected signal with
 * the display name; the mark does not move, since it is fixed when the row is made.
 */
#include "themes/FontPickerPopover.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "theme/TextStyle.h"
#include "theme/VariableFont.h"
#include "ui/SoftScrollView.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// One family: its name in its own face, then the checkmark when it is the current one.
class FontRow : public QAbstractButton {
public:
    FontRow(const QString& name, const QFont& font, bool checked, double textSize, QWidget* parent)
        : QAbstractButton(parent)
        , m_checked(checked)
        , m_textSize(textSize)
    {
        setObjectName(QStringLiteral("fontRow"));
        setText(name);
        setFont(font);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setProperty(FontPickerPopover::currentProperty, checked);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The extra 40 leaves room for the checkmark beside the name. At text size 14 a row is at
        // least 18 high, more if its typeface needs it.
        return {metrics.horizontalAdvance(text()) + 40, std::max(metrics.height(), int(m_textSize) + 4)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(NamedColors::label());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (m_checked) {
            const QPixmap mark = Icons::pixmap(QStringLiteral("checkmark"), m_textSize, NamedColors::accentColor());
            // The logical size, not the pixel count: a mark of 28 pixels at a device ratio of 2 is
            // placed as 14 wide, flush right and centred in height.
            const QSizeF size = mark.deviceIndependentSize();
            painter.drawPixmap(QPointF(width() - size.width(), (height() - size.height()) / 2), mark);
        }
    }

private:
    bool m_checked;
    double m_textSize;
};

} // namespace

QFont FontPickerPopover::rowFont(VariableFont family, double textSize)
{
    TextStyle style;
    style.fontSize = textSize;
    // The display name, not the face name, is what the look-up in VariableFont matches; anything
    // else would draw the row in Inter.
    style.fontFamily = family.displayName();
    // Playfair Display starts at medium, so its row is drawn in medium.
    style.fontWeight = family.clampedWeight(FontWeight::regular);
    // VariableFont::font gives the system font of the size when the face cannot be made.
    return VariableFont::font(style);
}

FontPickerPopover::FontPickerPopover(double textSize, double paddingSize, const QString& currentFont, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fontPickerPopover"));
    setMinimumWidth(minimumWidth);
    setMaximumHeight(maximumHeight);

    auto* scroll = new QScrollArea(this);
    SoftScrollView::applyLook(scroll, {.transparent = true});
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    const int padding = int(paddingSize);
    listLayout->setContentsMargins(padding, padding, padding, padding);
    listLayout->setSpacing(10);
    for (const VariableFont family : VariableFont::allCases()) {
        const QString name = family.displayName();
        // The comparison is exact, so a current font that is no display name leaves the list
        // without a checkmark.
        auto* row = new FontRow(name, rowFont(family, textSize), name == currentFont, textSize, list);
        // The name is copied into the lambda, as the loop's variable does not outlive its pass.
        connect(row, &QAbstractButton::clicked, this, [this, name] { Q_EMIT selected(name); });
        listLayout->addWidget(row);
        // The rows belong to the list widget; m_rows only points to them.
        m_rows.append(row);
    }
    // Takes up spare height, so the rows stay together at the top.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    // setWidget fills the list in the window's colour, over the popover's panel and its edge.
    list->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(minimumWidth, idealHeight);
}

} // namespace ovrin
