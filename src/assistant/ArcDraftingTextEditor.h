#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace ovrin {

class ArcDraftingTextView;
class ArcDraftingViewModel;
class WidgetEffect;

// The writing surface of inline drafting: the view model's `draftText` in a drafting text
// view, with a placeholder over it while the text is empty ("Start your story", a guiding
// prompt, a line of encouragement). With two usable prompts they take turns every 6 s while
// the text is empty. The placeholder lets every click through to the text beneath.
class ArcDraftingTextEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int editorTextTopInset = 14;
    static constexpr int placeholderTopInset = 11;
    static constexpr double promptFadeDuration = 0.35;
    static constexpr double placeholderFadeDuration = 0.18;
    static constexpr int promptRotationIntervalMs = 6000;
    static inline const QString fallbackPrompt = QStringLiteral("What do you want them to do differently after this?");

    ArcDraftingTextEditor(ArcDraftingViewModel& viewModel, const QStringList& placeholderPromptVariants,
                          QWidget* parent = nullptr);

    // The prompts shown: the entries trimmed, blank ones dropped, at most two; the fallback when none is left.
    static QStringList resolvedPromptVariants(const QStringList& variants);

    const QStringList& placeholderPromptVariants() const { return m_placeholderPromptVariants; }
    void setPlaceholderPromptVariants(const QStringList& variants);
    int activePromptIndex() const { return m_activePromptIndex; }
    // The prompt the placeholder shows now.
    QString activePrompt() const;
    // 1 while the draft is empty, 0 otherwise (the fade's end value).
    double placeholderOpacity() const { return m_placeholderTarget; }
    ArcDraftingTextView* textView() const { return m_textView; }
    QWidget* placeholder() const { return m_placeholder; }
    QTimer& promptRotationTimer() { return m_promptRotationTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rotatePrompt();
    void showDraftText();
    void setActivePromptIndex(int index, bool animated);
    void showPrompts();
    void layoutPlaceholder();

    ArcDraftingViewModel& m_viewModel;
    QStringList m_placeholderPromptVariants;
    int m_activePromptIndex = 0;
    QTimer m_promptRotationTimer;
    bool m_wasEmpty;
    double m_placeholderTarget = 1;

    ArcDraftingTextView* m_textView;
    QWidget* m_placeholder;
    WidgetEffect* m_placeholderOpacity;
    QVariantAnimation* m_placeholderFade;
    QLabel* m_promptLabels[2];
    QVariantAnimation* m_promptFade;
};

} // namespace ovrin
