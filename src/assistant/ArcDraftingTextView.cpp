#include "assistant/ArcDraftingTextView.h"

#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/TintedCaret.h"

#include <QMimeData>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextOption>

namespace ovrin {

ArcDraftingTextView::ArcDraftingTextView(int textInset, QWidget* parent) : LimitedTextEdit(parent), m_textInset(textInset)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next control, as in a form's field: a tab character means nothing here.
    setTabChangesFocus(true);
    setUndoRedoEnabled(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(SystemFont::font(fontSize));
    document()->setDefaultFont(SystemFont::font(fontSize));

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    colours.setColor(QPalette::Text, NamedColors::label());
    QColor selection = NamedColors::curtainRed();
    selection.setAlphaF(selectionOpacity);
    colours.setColor(QPalette::Highlight, selection);
    colours.setColor(QPalette::HighlightedText, NamedColors::label());
    setPalette(colours);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    applyInsets();
    m_caret = TintedCaret::install(this, NamedColors::curtainRed());
}

void ArcDraftingTextView::setText(const QString& text)
{
    if (text == toPlainText())
        return;
    setPlainText(text);
    applyInsets();
    moveCursor(QTextCursor::End);
}

void ArcDraftingTextView::applyInsets()
{
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    format.setLeftMargin(0);
    format.setRightMargin(0);
    format.setTopMargin(m_textInset);
    format.setBottomMargin(m_textInset);
    // Not a step of the user's undo (turning undo off and on empties the stack, which a
    // replaced text has just done anyway).
    document()->setUndoRedoEnabled(false);
    document()->rootFrame()->setFrameFormat(format);
    document()->setUndoRedoEnabled(true);
}

bool ArcDraftingTextView::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void ArcDraftingTextView::insertFromMimeData(const QMimeData* source)
{
    // Text only: formatting and pictures stay behind.
    if (source->hasText())
        insertText(source->text());
}

} // namespace ovrin
