#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QPlainTextEdit;
class QTextEdit;

namespace ovrin {

// The text caret of a text edit in a colour of its own. Qt draws the caret in the text colour,
// so the edit's own caret is switched off and this layer, laid over the edit's viewport and
// letting the mouse through, draws it instead, blinking at the platform's rate while the edit
// has the focus.
class TintedCaret : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 2;

    static TintedCaret* install(QTextEdit* edit, const QColor& colour);
    static TintedCaret* install(QPlainTextEdit* edit, const QColor& colour);

    QColor colour() const { return m_colour; }
    // Whether the caret is drawn now (the edit focused, editable, and in the blink's on phase).
    bool isCaretShown() const;
    // Where it is drawn, in this layer's (the viewport's) coordinates.
    QRect caretRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TintedCaret(QAbstractScrollArea* edit, std::function<QRect()> cursorRect, std::function<bool()> editable,
                const QColor& colour);
    // Shows the caret at once and starts the blink over, as after every move or keystroke.
    void restartBlink();

    QPointer<QAbstractScrollArea> m_edit;
    std::function<QRect()> m_cursorRect;
    std::function<bool()> m_editable;
    QColor m_colour;
    QTimer m_blink;
    bool m_on = true;
};

} // namespace ovrin
