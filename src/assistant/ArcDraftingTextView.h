#pragma once

#include "ui/DragSafeTextEdit.h"
#include "ui/LimitedTextEdit.h"

#include <QTextEdit>

namespace ovrin {

class TintedCaret;

// The text area of the drafting screens: plain text in the system font of 16 on no background
// of its own, a "CurtainRed" caret and selection, 14 above and below the text, word wrap and
// no horizontal scrolling, its own undo, plain paste without images, and Tab moving on to the next control.
// It takes no more than a presentation's text (LimitedTextEdit), however it comes in.
// `setText` replaces the contents only when they differ, so the caret stays where it is.
class ArcDraftingTextView : public LimitedTextEdit<DragSafeTextEdit<QTextEdit>> {
    Q_OBJECT
public:
    static constexpr double fontSize = 16;
    static constexpr double selectionOpacity = 0.2;
    static constexpr int defaultTextInset = 14;

    explicit ArcDraftingTextView(int textInset = defaultTextInset, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    int textInset() const { return m_textInset; }
    TintedCaret* caret() const { return m_caret; }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Setting the whole text makes a fresh root frame; its insets are set again.
    void applyInsets();

    int m_textInset;
    TintedCaret* m_caret;
};

} // namespace ovrin
