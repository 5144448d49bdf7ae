#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace ovrin {

class ArcDraftingOverlayScaffoldView;
class ArcDraftingQuestionOptionRow;
class ArcDraftingViewModel;

// The question step of inline drafting: one clarifying question at a time under "Let's
// sharpen this", with a progress line and bar, its suggested answers and a field for an own
// answer, and "Skip" and "Next" (or "Done" on the last question). The whole flow is one
// focusable area, drawn without a focus ring, that takes Up, Down and Return while keyboard
// navigation is allowed; while the answer field has the focus it ignores them, so they act
// inside the field. Everything it shows follows the view model.
class ArcDraftingQuestionFlowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 620;
    static constexpr int cardMaxWidth = 560;
    static constexpr int progressWidth = 140;
    // The flow's own fade when it is first shown: the overlay's screen fade.
    static constexpr double fadeSeconds = 0.22;
    static inline const QString customResponsePlaceholder = QStringLiteral("Something else, write here...");

    ArcDraftingQuestionFlowView(ArcDraftingViewModel& viewModel, std::function<void()> onSubmit,
                                QWidget* parent = nullptr);

    bool isCustomResponseFocused() const { return m_isCustomResponseFocused; }
    bool isKeyboardNavigationFocused() const { return m_isKeyboardNavigationFocused; }
    bool canUseKeyboardNavigation() const;
    // The answer field of the question shown; none when no question is shown.
    QLineEdit* customResponseField() const { return m_field; }
    QList<ArcDraftingQuestionOptionRow*> optionRows() const { return m_rows; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isLastQuestion() const;
    // Redraws everything that follows the question shown; a fresh field per question.
    void showQuestion();
    // Redraws the answers' looks and the field's text after the view model's maps changed.
    void showAnswers();
    void moveOn();
    void restoreKeyboardNavigationFocus();
    // Scrolls the answer the keys chose whole into view.
    void revealChosenOption();

    void optionTapped(int index);
    void skip();
    void primary();

    ArcDraftingViewModel& m_viewModel;
    std::function<void()> m_onSubmit;
    bool m_isCustomResponseFocused = false;
    bool m_isKeyboardNavigationFocused = false;
    bool m_shownOnce = false;

    ArcDraftingOverlayScaffoldView* m_scaffold;
    QWidget* m_progress;
    QLabel* m_progressLine;
    QProgressBar* m_progressBar;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_body = nullptr;
    QWidget* m_fieldBox = nullptr;
    QLineEdit* m_field = nullptr;
    QList<ArcDraftingQuestionOptionRow*> m_rows;
    QUuid m_shownQuestionId;
    QPushButton* m_primary;
};

} // namespace ovrin
