#include "ui/TintedCaret.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextEdit>

namespace ovrin {

TintedCaret* TintedCaret::install(QTextEdit* edit, const QColor& colour)
{
    edit->setCursorWidth(0);
    auto* caret = new TintedCaret(
        edit, [edit] { return edit->cursorRect(); }, [edit] { return !edit->isReadOnly(); }, colour);
    connect(edit, &QTextEdit::cursorPositionChanged, caret, &TintedCaret::restartBlink);
    connect(edit, &QTextEdit::textChanged, caret, &TintedCaret::restartBlink);
    return caret;
}

TintedCaret* TintedCaret::install(QPlainTextEdit* edit, const QColor& colour)
{
    edit->setCursorWidth(0);
    auto* caret = new TintedCaret(
        edit, [edit] { return edit->cursorRect(); }, [edit] { return !edit->isReadOnly(); }, colour);
    connect(edit, &QPlainTextEdit::cursorPositionChanged, caret, &TintedCaret::restartBlink);
    connect(edit, &QPlainTextEdit::textChanged, caret, &TintedCaret::restartBlink);
    return caret;
}

TintedCaret::TintedCaret(QAbstractScrollArea* edit, std::function<QRect()> cursorRect, std::function<bool()> editable,
                         const QColor& colour)
    : QWidget(edit->viewport())
    , m_edit(edit)
    , m_cursorRect(std::move(cursorRect))
    , m_editable(std::move(editable))
    , m_colour(colour)
{
    setObjectName(QStringLiteral("tintedCaret"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(edit->viewport()->rect());
    edit->viewport()->installEventFilter(this);
    edit->installEventFilter(this);
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(edit->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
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
    const QRect cursor = m_cursorRect();
    return QRect(cursor.left(), cursor.top(), width, cursor.height());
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
    if (m_edit && watched == m_edit->viewport() && event->type() == QEvent::Resize) {
        setGeometry(m_edit->viewport()->rect());
        raise();
    } else if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (event->type() == QEvent::FocusOut)
            m_blink.stop();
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
