#pragma once

#include "create/CreateValidationTarget.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace ovrin {

class CreateInlineSelectionChip;
class CreateValidationAttentionModifier;
class CreateViewModel;

// The wizard's first step: the talk's brief as one fill-in sentence of words, option chips
// and the title field, wrapping like running text. The first part is always shown; the
// audience part once a length is chosen and the title has three characters; the knowledge
// part once the audience is complete. A part, once shown, stays. Every choice goes straight
// into the view model.
class CreateContextStep : public QWidget {
    Q_OBJECT
public:
    CreateContextStep(CreateViewModel* viewModel, std::optional<CreateValidationTarget> attentionTarget,
                      int attentionAttempt, double chipFontSize, QWidget* parent = nullptr);

    bool hasRevealedAudienceSentence() const { return m_hasRevealedAudienceSentence; }
    bool hasRevealedKnowledgeSentence() const { return m_hasRevealedKnowledgeSentence; }
    bool shouldRevealAudienceSentence() const;
    bool shouldRevealKnowledgeSentence() const;
    void updateRevealedSentences();

    // Gives the targeted field the attempt as its cue's trigger, every other field 0.
    void setAttention(std::optional<CreateValidationTarget> target, int attempt);

    QLineEdit* titleField() const { return m_titleField; }
    CreateValidationAttentionModifier* titleAttention() const { return m_titleAttention; }
    // The chip of an answer; none for the title and the purposes.
    CreateInlineSelectionChip* chip(CreateValidationTarget target) const;
    // The widget holding one part of the sentence (0, 1 or 2).
    QWidget* sentencePart(int index) const { return m_parts.value(index); }

    static constexpr int revealDurationMs = 220;

Q_SIGNALS:
    // Return in the title field.
    void submitted();

private:
    void refreshChips();
    void reveal(QWidget* part);

    CreateViewModel* m_viewModel;
    bool m_hasRevealedAudienceSentence = false;
    bool m_hasRevealedKnowledgeSentence = false;
    QLineEdit* m_titleField;
    CreateValidationAttentionModifier* m_titleAttention;
    QList<QWidget*> m_parts;
    QList<std::pair<CreateValidationTarget, CreateInlineSelectionChip*>> m_chips;
};

} // namespace ovrin
