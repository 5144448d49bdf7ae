#include "ui/ColorWell.h"

#include "theme/Color.h"
#include "ui/ColorDialogSwatchesAccessible.h"
#include "ui/ContinuousCorners.h"
#include "ui/FocusIndicator.h"
#include "ui/WindowPlacement.h"

#include <QColorDialog>
#include <QPainter>
#include <QScopedValueRollback>

namespace ovrin {

namespace {

// The well's face: a rounded swatch of the colour with a hairline edge.
QIcon wellIcon(const QColor& colour, double ratio)
{
    const QSizeF size(ColorWell::swatchSize);
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(colour.isValid() ? colour : QColor(Qt::white));
    painter.drawPath(ContinuousCorners::roundedRect(face, 5));
    return QIcon(pixmap);
}

} // namespace

ColorWell::ColorWell(const QColor& color, QWidget* parent)
    : QToolButton(parent)
    , m_color(color)
{
    setObjectName(QStringLiteral("colorWell"));
    setAccessibleName(tr("Color"));
    setIconSize(swatchSize);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, &ColorWell::openColorDialog);
    refresh();
}

bool ColorWell::sameColor(const QColor& a, const QColor& b)
{
    // Within one colour model QColor compares every component exactly; across the two RGB
    // models (an extended colour against a plain one) the extended values are compared.
    const QColor x = Color::rgbComponents(a), y = Color::rgbComponents(b);
    if (x.spec() == y.spec())
        return x == y;
    return x.toExtendedRgb() == y.toExtendedRgb();
}

void ColorWell::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    refresh();
    if (m_dialog && !sameColor(m_dialog->currentColor(), color)) {
        QScopedValueRollback quiet(m_syncingDialog, true);
        m_dialog->setCurrentColor(color);
    }
}

void ColorWell::openColorDialog()
{
    if (!m_dialog) {
        // Parented to the well: it goes with it, and a popover around the well stays open
        // while it is up.
        m_dialog = new QColorDialog(this);
        m_dialog->setObjectName(QStringLiteral("colorWellDialog"));
        m_dialog->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
        m_dialog->setWindowTitle(tr("Colors"));
        ColorDialogSwatchesAccessible::describe(m_dialog);
        // Over a sheet it is a sheet of that sheet. Window managers keep a modal window above
        // the windows that belong to it, so a modeless one went behind the sheet at its first
        // click, and Return meant for the colours pressed the sheet's default.
        if (window()->isModal())
            m_dialog->setWindowModality(Qt::WindowModal);
        connect(m_dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& colour) {
            if (m_syncingDialog || !colour.isValid() || sameColor(colour, m_color))
                return;
            m_color = colour;
            refresh();
            Q_EMIT colorPicked(colour);
        });
        // Closed (Escape), it gives the keys back to the well that opened it: the window it
        // served would otherwise put them on its first widget that takes them, seen or not. Closed
        // by the keys, the well shows its ring, however the dialog was opened.
        connect(m_dialog, &QDialog::finished, this, [this] {
            if (FocusIndicator::keysUsedLast())
                window()->setAttribute(Qt::WA_KeyboardFocusChange);
            setFocus(Qt::OtherFocusReason);
        });
        // Over the window it serves, inside the screen, as every sheet is.
        WindowPlacement::fitOver(m_dialog, m_dialog->sizeHint());
    }
    {
        QScopedValueRollback quiet(m_syncingDialog, true);
        m_dialog->setCurrentColor(m_color);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void ColorWell::refresh()
{
    setIcon(wellIcon(m_color, devicePixelRatioF()));
    setToolTip(m_color.isValid() ? m_color.name(QColor::HexRgb) : QString());
    // Read out as the swatches are, by what a person calls the colour: a hex code says nothing
    // to the ear (a tooltip would otherwise stand for the description).
    setAccessibleDescription(m_color.isValid() ? Color::spokenName(m_color) : QString());
}

} // namespace ovrin
