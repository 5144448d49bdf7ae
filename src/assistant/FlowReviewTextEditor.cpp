/*
 * Wraps a text view in a margin-free layout and carries text both ways: edits go out through the
 * callback, while updateView brings in the owner's text, focus and selection request. The text is
 * set before the selection is made, so the selection covers the new first paragraph.
 */
#include "assistant/FlowReviewTextEditor.h"

#include "assistant/ArcDraftingTextView.h"
#include "platform/ErrorBoundary.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace ovrin {

FlowReviewTextEditor::FlowReviewTextEditor(std::function<void(const QString&)> onTextChanged, QWidget* parent)
    : QWidget(parent), m_onTextChanged(std::move(onTextChanged))
{
    setObjectName(QStringLiteral("flowReviewTextEditor"));
    m_textView = new ArcDraftingTextView;
    m_textView->setObjectName(QStringLiteral("flowReviewTextView"));
    m_textView->setAccessibleName(QStringLiteral("Flow"));
    m_textView->setMinimumHeight(minimumEditorHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
    connect(m_textView, &QTextEdit::textChanged, this,
            ErrorBoundary::guarded(QStringLiteral("[FlowReviewTextEditor] text changed"), [this] {
                // Calling an empty std::function throws, so the callback may be left out.
                if (m_onTextChanged)
                    m_onTextChanged(m_textView->text());
            }));
}

void FlowReviewTextEditor::updateView(const QString& text, bool isFocused, int selectionRequestID)
{
    m_textView->setText(text);
    if (isFocused && !m_textView->hasFocus())
        m_textView->setFocus(Qt::OtherFocusReason);
    // Ids are compared for difference, not order. The stored id starts at 0, so a first request of
    // 0 selects nothing, 1 selects once, and a repeated 1 leaves the selection alone.
    if (selectionRequestID != m_lastSelectionRequestID) {
        m_lastSelectionRequestID = selectionRequestID;
        selectFirstParagraph();
    }
}

void FlowReviewTextEditor::selectFirstParagraph()
{
    // For the paragraphs "One" and "Two" the anchor stays at 0 while the position moves to 3, then
    // to 4 past the break.
    QTextCursor cursor(m_textView->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The paragraph's line break belongs to it.
    if (cursor.block().next().isValid())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    m_textView->setFocus(Qt::OtherFocusReason);
    // The view shows the selection only once this separate cursor is handed back to it.
    m_textView->setTextCursor(cursor);
    m_textView->ensureCursorVisible();
}

} // namespace ovrin
