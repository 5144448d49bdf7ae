#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace ovrin {

// The text caret of a text edit or field in a colour of its own. Qt draws the caret in the text
// colour, so the edit's own caret is switched off and this layer, laid over the edit's text
// and letting the mouse through, draws it instead, blinking at the platform's rate while the
// edit has the focus.
class TintedCaret : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 2;

    static TintedCaret* install(QTextEdit* edit, const QColor& colour);
    static TintedCaret* install(QPlainTextEdit* edit, const QColor& colour);
    static TintedCaret* install(QLineEdit* edit, const QColor& colour);
    // Whether a widget's own caret is switched off (the style then gives it no width).
    static bool isInstalled(const QWidget* widget);

    QColor colour() const { return m_colour; }
    // Whether the caret is drawn now (the edit focused, editable, and in the blink's on phase).
    bool isCaretShown() const;
    // Where it is drawn, in this layer's coordinates (the viewport's, or the field's).
    QRect caretRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `canvas` is what the layer covers; `edit` the widget that holds the focus.
    TintedCaret(QWidget* canvas, QWidget* edit, std::function<QRect()> cursorRect, std::function<bool()> editable,
                const QColor& colour);
    void followScrolling(QAbstractScrollArea* area);
    // Shows the caret at once and starts the blink over, as after every move or keystroke.
    void restartBlink();

    QPointer<QWidget> m_canvas;
    QPointer<QWidget> m_edit;
    std::function<QRect()> m_cursorRect;
    std::function<bool()> m_editable;
    QColor m_colour;
    QTimer m_blink;
    bool m_on = true;
};

} // namespace ovrin
