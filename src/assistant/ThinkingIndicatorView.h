#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace ovrin {

class SymbolTransition;

// The "thinking" line of the Director chat: a symbol that changes once a second (the old one
// replaced by the new one with an animation) beside a short text, both in the accent colour.
// The timer runs only while the indicator is shown; an empty symbol list shows the text alone.
class ThinkingIndicatorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int intervalMs = 1000;
    static constexpr double symbolSize = 14;

    ThinkingIndicatorView(const QString& text, double textSize, const QStringList& symbols, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const QStringList& symbols() const { return m_symbols; }
    int currentSymbolIndex() const { return m_currentSymbolIndex; }
    // The symbol shown; empty when there is none.
    QString currentSymbol() const;
    const SymbolTransition& symbolTransition() const;
    QTimer& timer() { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();
    void showSymbol();

    QString m_text;
    QStringList m_symbols;
    int m_currentSymbolIndex = 0;
    QTimer m_timer;
    class Symbol;
    Symbol* m_symbol;
    QLabel* m_label;
};

} // namespace ovrin
