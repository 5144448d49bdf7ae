#pragma once

#include <QWidget>

#include <functional>

namespace ovrin {

class ArcDraftingTextView;

// The flow text of the flow review in a drafting text view. Every edit goes out through
// `onTextChanged` at once. The owner hands it its inputs through updateView: a different text
// replaces the shown one (an equal one leaves caret and selection alone), a focus request
// takes the focus back when it was lost, and a new selection request selects the first
// paragraph with its line break once and scrolls to it. The focus is taken only in
// updateView, never on losing it, so the editor cannot hold the focus against the user.
class FlowReviewTextEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumEditorHeight = 250;

    explicit FlowReviewTextEditor(std::function<void(const QString&)> onTextChanged, QWidget* parent = nullptr);

    void updateView(const QString& text, bool isFocused, int selectionRequestID);

    ArcDraftingTextView* textView() const { return m_textView; }
    int lastSelectionRequestID() const { return m_lastSelectionRequestID; }

private:
    void selectFirstParagraph();

    std::function<void(const QString&)> m_onTextChanged;
    ArcDraftingTextView* m_textView;
    int m_lastSelectionRequestID = 0;
};

} // namespace ovrin
