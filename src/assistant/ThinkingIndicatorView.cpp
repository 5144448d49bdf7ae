/*
 * Steps through a list of symbols beside a text while the widget is on screen. The constructor
 * builds the row, sets up the timer without starting it and shows the first symbol. showEvent
 * starts the timer, hideEvent stops it, and a tick runs advance, which moves the index and calls
 * showSymbol to hand the new name to the transition painted by the nested widget. The index is
 * kept while hidden, so a reshown indicator goes on from the same symbol.
 */
#include "assistant/ThinkingIndicatorView.h"

#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/SymbolTransition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace ovrin {

// The indicator's symbol, drawn through its replace animation.
class ThinkingIndicatorView::Symbol : public QWidget {
public:
    explicit Symbol(QWidget* parent) : QWidget(parent), transition(new SymbolTransition(this))
    {
        setObjectName(QStringLiteral("thinkingSymbol"));
        const int edge = Icons::iconSize(symbolSize);
        setFixedSize(edge, edge);
    }

    SymbolTransition* transition;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The pixmap is requested at paint time with the current device pixel ratio, so the symbol
        // stays sharp when the window moves to a screen of another scale.
        transition->paint(painter, QRectF(rect()).center(), [this](const QString& name) {
            return Icons::pixmap(name, symbolSize, NamedColors::accentColor(), Icons::Weight::regular, devicePixelRatioF());
        });
    }
};

ThinkingIndicatorView::ThinkingIndicatorView(const QString& text, double textSize, const QStringList& symbols,
                                             QWidget* parent)
    : QWidget(parent), m_text(text), m_symbols(symbols)
{
    setObjectName(QStringLiteral("thinkingIndicator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    m_symbol = new Symbol(this);
    m_label = new QLabel(text);
    m_label->setObjectName(QStringLiteral("thinkingText"));
    m_label->setFont(SystemFont::font(textSize, QFont::Medium));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::accentColor());
    m_label->setPalette(palette);
    layout->addWidget(m_symbol);
    layout->addWidget(m_label, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this,
            ErrorBoundary::guarded(QStringLiteral("[ThinkingIndicatorView] tick"), [this] { advance(); }));
    // Sets the first symbol now, as the first tick comes a full interval after the widget is
    // shown.
    showSymbol();
}

void ThinkingIndicatorView::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_label->setText(text);
}

QString ThinkingIndicatorView::currentSymbol() const
{
    return m_symbols.isEmpty() ? QString() : m_symbols.value(m_currentSymbolIndex);
}

void ThinkingIndicatorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_symbols.isEmpty())
        m_timer.start();
}

// The timer serves only what is on screen.
void ThinkingIndicatorView::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ThinkingIndicatorView::advance()
{
    if (m_symbols.isEmpty())
        return;
    // Wraps to the start: with 3 symbols, index 2 gives (2 + 1) % 3 = 0. The check above also
    // keeps the modulo from dividing by zero.
    m_currentSymbolIndex = (m_currentSymbolIndex + 1) % int(m_symbols.size());
    showSymbol();
}

const SymbolTransition& ThinkingIndicatorView::symbolTransition() const { return *m_symbol->transition; }

void ThinkingIndicatorView::showSymbol()
{
    // With no symbols the square is hidden, which also takes it out of the layout, and the text
    // moves to the left margin.
    m_symbol->setVisible(!m_symbols.isEmpty());
    // On screen the old symbol is replaced by the new one with the replace animation.
    m_symbol->transition->setSymbol(currentSymbol());
}

} // namespace ovrin
