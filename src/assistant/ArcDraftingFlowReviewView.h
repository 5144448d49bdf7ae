#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace ovrin {

class FlowReviewTextEditor;

// The flow review of inline drafting: "Here's how this could unfold" over the editable flow
// in its box, with "Add something" (focus the editor and select the first paragraph) and
// "Looks right" (disabled while a drafting request runs). The flow is the owner's: every
// edit goes out through `onFlowChanged`, and setConfirmedFlow brings an outside change in.
class ArcDraftingFlowReviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 640;
    static constexpr int boxMaxWidth = 560;

    ArcDraftingFlowReviewView(const QString& confirmedFlow, std::function<void(const QString&)> onFlowChanged,
                              std::function<void()> onLooksRight, bool isSubmitting, QWidget* parent = nullptr);

    const QString& confirmedFlow() const { return m_confirmedFlow; }
    void setConfirmedFlow(const QString& flow);
    bool isSubmitting() const { return m_isSubmitting; }
    void setSubmitting(bool submitting);
    bool isEditorFocused() const { return m_isEditorFocused; }
    int paragraphSelectionRequestID() const { return m_paragraphSelectionRequestID; }

    FlowReviewTextEditor* editor() const { return m_editor; }
    QPushButton* addSomethingButton() const { return m_addSomething; }
    QPushButton* looksRightButton() const { return m_looksRight; }

private:
    void addSomething();
    void refreshEditor();

    QString m_confirmedFlow;
    std::function<void(const QString&)> m_onFlowChanged;
    bool m_isSubmitting;
    bool m_isEditorFocused = false;
    int m_paragraphSelectionRequestID = 0;

    FlowReviewTextEditor* m_editor;
    QPushButton* m_addSomething = nullptr;
    QPushButton* m_looksRight = nullptr;
};

} // namespace ovrin
