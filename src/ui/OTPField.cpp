/*
 * Draws a numeric code as a row of boxes while a line edit over the whole widget, its own painting
 * suppressed, takes the keys. Typing, pasting and setCode all lead to store, which filters the
 * text, brings m_code and the line edit into step, puts the caret at the end and decides whether
 * codeChanged is emitted. m_showingCode marks changes this class makes to the line edit, so they
 * do not come back as typing. The event filter handles the line edit's mouse and menu events and
 * repaints the boxes when focus changes.
 */
#include "ui/OTPField.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/KeysHandedOnAccessible.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>

namespace ovrin {

OTPField::OTPField(const QString& code, QWidget* parent)
    : QWidget(parent), m_code(code), m_edit(new QLineEdit(this)), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("otpField"));
    // Focus given to this widget goes on to the line edit, the one that handles keys.
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_edit->setObjectName(QStringLiteral("otpFieldEdit"));
    m_edit->setAccessibleName(tr("Access code"));
    // One stop for one field: the line edit alone is told as holding the keys.
    static const bool described = [] {
        // Registered with the first field made and used for later ones too. Objects of other types
        // get null and are left to the other factories.
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* field = qobject_cast<OTPField*>(object);
            return field ? new KeysHandedOnAccessible(field) : nullptr;
        });
        return true;
    }();
    (void)described;
    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    {
        // The first value is shown as it is.
        QScopedValueRollback quiet(m_showingCode, true);
        m_edit->setText(code);
    }
    connect(m_edit, &QLineEdit::textChanged, this, &OTPField::edited);

    m_menu->setObjectName(QStringLiteral("otpFieldMenu"));
    QAction* paste = m_menu->addAction(Icons::symbol(QStringLiteral("document.on.clipboard")), tr("Paste"));
    paste->setObjectName(QStringLiteral("otpFieldPaste"));
    connect(paste, &QAction::triggered, this, &OTPField::pasteFromClipboard);
}

namespace {

// The number of UTF-16 units of the code point at i: 2 for a surrogate pair, else 1.
qsizetype codePointWidth(const QString& text, qsizetype i)
{
    // A high surrogate without its low half counts as one unit, so the loops that add this width
    // move on even through malformed text.
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

} // namespace

// Splits by code point rather than by UTF-16 unit, so a digit stored as a surrogate pair fills one
// box, not two.
QStringList OTPField::characters(const QString& code)
{
    QStringList result;
    for (qsizetype i = 0; i < code.size();) {
        const qsizetype width = codePointWidth(code, i);
        result.append(code.mid(i, width));
        i += width;
    }
    return result;
}

// Keeps the numbers in their order and drops all else: with a length of 6, "12-34 5678" gives
// "123456".
QString OTPField::filtered(const QString& text)
{
    // A pasted text may be megabytes long: reading stops at the sixth number.
    QString result;
    int kept = 0;
    for (qsizetype i = 0; kept < length && i < text.size();) {
        const qsizetype width = codePointWidth(text, i);
        const char32_t character = width == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        // isNumber goes by Unicode category, so digits of other scripts and signs such as ½ are
        // kept as well as 0 to 9.
        if (QChar::isNumber(character)) {
            result += text.mid(i, width);
            ++kept;
        }
        i += width;
    }
    return result;
}

void OTPField::setCode(const QString& code)
{
    // Setting the code already held does nothing, so a caller that answers codeChanged by passing
    // the same code back does not start a loop.
    if (code == m_code)
        return;
    store(code, true);
}

bool OTPField::isFocused() const { return m_edit->hasFocus(); }

void OTPField::edited(const QString& text)
{
    // setText emits textChanged at once, so without this check a text set by store would come back
    // into store as typing.
    if (m_showingCode)
        return;
    store(text, false);
}

void OTPField::store(const QString& value, bool callersValue)
{
    const QString code = filtered(value);
    const bool changed = code != m_code;
    m_code = code;
    // A rejected character leaves the line edit ahead of the code: a letter typed after 12 makes
    // its text "12a" while the code stays "12". The text is put back here though nothing changed,
    // and no signal follows.
    if (m_edit->text() != code) {
        QScopedValueRollback quiet(m_showingCode, true);
        m_edit->setText(code);
    }
    m_edit->setCursorPosition(int(code.size()));
    update();
    // A caller's value that needed filtering is written back; a typed or pasted change is
    // reported once, filtered.
    if (callersValue ? code != value : changed)
        Q_EMIT codeChanged(code);
}

void OTPField::pasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    // The clipboard's numbers replace the whole code instead of going in at the caret, and a text
    // without numbers empties it.
    store(data->text(), false);
}

QRectF OTPField::boxRect(int index) const
{
    const double row = length * boxWidth + (length - 1) * spacing;
    // The row is centred, with gaps only between boxes, hence one gap fewer than boxes. In a
    // widget narrower than the row this is negative and the row overhangs evenly on both sides.
    const double left = (width() - row) / 2;
    return {left + index * (boxWidth + spacing), (height() - boxHeight) / 2.0, double(boxWidth), double(boxHeight)};
}

OTPField::BoxFill OTPField::boxFill(int index) const
{
    const qsizetype filled = characters(m_code).size();
    // With the code 12 and the focus here, boxes 0 and 1 are filled, box 2 is next and the others
    // are empty. Without focus box 2 is empty too, and a full code has no next box.
    if (isFocused() && index == filled)
        return BoxFill::next;
    if (index < filled)
        return BoxFill::filled;
    return BoxFill::empty;
}

QSize OTPField::sizeHint() const { return {length * boxWidth + (length - 1) * spacing, boxHeight}; }

QSize OTPField::minimumSizeHint() const { return sizeHint(); }

void OTPField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(SystemFont::font(SystemFont::Style::title2));
    const QStringList shown = characters(m_code);
    for (int i = 0; i < length; ++i) {
        QColor fill;
        switch (boxFill(i)) {
        case BoxFill::next: fill = NamedColors::accentColor(), fill.setAlphaF(0.4); break;
        case BoxFill::filled: fill = NamedColors::accentColor(), fill.setAlphaF(0.2); break;
        case BoxFill::empty: fill = NamedColors::gray(), fill.setAlphaF(0.15); break;
        }
        const QRectF box = boxRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(ContinuousCorners::roundedRect(box, cornerRadius));
        if (i < shown.size()) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(box, Qt::AlignCenter, shown[i]);
        }
    }
}

void OTPField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_edit->setFocus(Qt::OtherFocusReason);
}

void OTPField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The line edit covers all the boxes, so a click on any of them reaches it and passes through
    // the event filter.
    m_edit->setGeometry(rect());
}

bool OTPField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        // The field takes the typing; the boxes show it.
        return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The next box is marked only with focus, and the line edit's focus change does not
        // repaint this widget by itself. update() merely schedules the painting, which then sees
        // the new focus.
        update();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys would move the caret away from the end of the code, where the next number
        // belongs.
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // A click focuses the field; the caret stays at the end of the code.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_edit->setFocus(Qt::MouseFocusReason);
        return true;
    case QEvent::ContextMenu:
        // The field's own menu, with its Paste, takes the place of the line edit's standard one.
        m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
