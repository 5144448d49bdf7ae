/*
 * Draws an edit's caret from a transparent child widget laid over the text. Each install() stops
 * the edit drawing its own caret, then hands the layer closures that read the cursor rectangle and
 * the read-only state live, so the layer stores no position. Cursor moves, text changes and focus
 * changes restart the blink, scrolling asks for a repaint, and paintEvent() works out afresh
 * whether and where to draw. The layer is a child of the canvas it covers and is deleted with it.
 */
#include "ui/TintedCaret.h"

#include <QEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextEdit>

namespace ovrin {

namespace {

const char* const installedProperty = "ovrinTintedCaret";

} // namespace

TintedCaret* TintedCaret::install(QTextEdit* edit, const QColor& colour)
{
    edit->setCursorWidth(0);
    // The viewport is the canvas because cursorRect() answers in the viewport's coordinates.
    auto* caret = new TintedCaret(
        edit->viewport(), edit, [edit] { return edit->cursorRect(); }, [edit] { return !edit->isReadOnly(); }, colour);
    caret->followScrolling(edit);
    connect(edit, &QTextEdit::cursorPositionChanged, caret, &TintedCaret::restartBlink);
    connect(edit, &QTextEdit::textChanged, caret, &TintedCaret::restartBlink);
    return caret;
}

TintedCaret* TintedCaret::install(QPlainTextEdit* edit, const QColor& colour)
{
    edit->setCursorWidth(0);
    auto* caret = new TintedCaret(
        edit->viewport(), edit, [edit] { return edit->cursorRect(); }, [edit] { return !edit->isReadOnly(); }, colour);
    caret->followScrolling(edit);
    connect(edit, &QPlainTextEdit::cursorPositionChanged, caret, &TintedCaret::restartBlink);
    connect(edit, &QPlainTextEdit::textChanged, caret, &TintedCaret::restartBlink);
    return caret;
}

TintedCaret* TintedCaret::install(QLineEdit* edit, const QColor& colour)
{
    // A field takes its caret's width from the style, asked again on a style change.
    edit->setProperty(installedProperty, true);
    // Sent only after the property is set, so that the style can already see it when the field
    // asks for the width.
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(edit, &changed);
    // QLineEdit::cursorRect() is protected, so the rectangle comes through the input method query.
    auto* caret = new TintedCaret(
        edit, edit, [edit] { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); },
        [edit] { return !edit->isReadOnly(); }, colour);
    connect(edit, &QLineEdit::cursorPositionChanged, caret, &TintedCaret::restartBlink);
    connect(edit, &QLineEdit::textChanged, caret, &TintedCaret::restartBlink);
    return caret;
}

bool TintedCaret::isInstalled(const QWidget* widget) { return widget && widget->property(installedProperty).toBool(); }

void TintedCaret::followScrolling(QAbstractScrollArea* area)
{
    // Scrolling moves the text under a cursor whose position in the document stays the same, so no
    // cursor signal would repaint the layer.
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

TintedCaret::TintedCaret(QWidget* canvas, QWidget* edit, std::function<QRect()> cursorRect,
                         std::function<bool()> editable, const QColor& colour)
    : QWidget(canvas)
    , m_canvas(canvas)
    , m_edit(edit)
    , m_cursorRect(std::move(cursorRect))
    , m_editable(std::move(editable))
    , m_colour(colour)
{
    setObjectName(QStringLiteral("tintedCaret"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(canvas->rect());
    canvas->installEventFilter(this);
    // Focus events reach a text edit itself, not its viewport, so it needs a filter too; a field
    // is its own canvas.
    if (edit != canvas)
        edit->installEventFilter(this);
    // The flash time covers one on and one off phase: 1000 ms gives a 500 ms interval. At zero or
    // less the interval stays 0, restartBlink() never starts the timer and the caret stays lit.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0)
        m_blink.setInterval(flash / 2);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_on = !m_on;
        update();
    });
    raise();
    show();
}

bool TintedCaret::isCaretShown() const { return m_edit && m_edit->hasFocus() && m_editable() && m_on; }

QRect TintedCaret::caretRect() const
{
    // Centred on the cursor's rectangle: a field reports one padded on both sides.
    const QRect cursor = m_cursorRect();
    // A cursor rectangle with left 10 and width 9 gives 10 + 4 - 1 = 13, so the caret covers x 13
    // and 14.
    return QRect(cursor.left() + cursor.width() / 2 - width / 2, cursor.top(), width, cursor.height());
}

void TintedCaret::restartBlink()
{
    m_on = true;
    if (m_blink.interval() > 0 && m_edit && m_edit->hasFocus())
        m_blink.start();
    update();
}

bool TintedCaret::eventFilter(QObject* watched, QEvent* event)
{
    if (m_canvas && watched == m_canvas && event->type() == QEvent::Resize) {
        setGeometry(m_canvas->rect());
        raise();
    }
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (event->type() == QEvent::FocusOut)
            m_blink.stop();
        // On focus out the edit no longer has the focus, so this leaves the timer stopped and only
        // repaints, which clears the caret.
        restartBlink();
    }
    return QWidget::eventFilter(watched, event);
}

void TintedCaret::paintEvent(QPaintEvent*)
{
    if (!isCaretShown())
        return;
    QPainter painter(this);
    painter.fillRect(caretRect(), m_colour);
}

} // namespace ovrin
