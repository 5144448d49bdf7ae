#pragma once

#include "create/CreateIntentOption.h"
#include "create/CreateValidationTarget.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class QKeyEvent;

namespace ovrin {

class CreateIntentOptionRow;
class CreateViewModel;

// The wizard's second step: under "After this talk, I want to", nine goals of which the
// speaker picks at most two, kept in the view model's purposes. A larger selection that
// arrives prefilled stays until the speaker removes entries.
class CreateIntentStep : public QWidget {
    Q_OBJECT
public:
    CreateIntentStep(CreateViewModel* viewModel, std::optional<CreateValidationTarget> attentionTarget,
                     int attentionAttempt, double bodyTextFontSize, QWidget* parent = nullptr);

    // The nine goals in display order, made once per run.
    static const QList<CreateIntentOption>& options();
    // The purposes the goals stand for.
    static const QSet<QString>& allowedPurposes();

    // Removes a picked purpose, or adds one while fewer than two are picked.
    void togglePurpose(const QString& purpose);
    void setAttention(std::optional<CreateValidationTarget> target, int attempt);
    const QList<CreateIntentOptionRow*>& rows() const { return m_rows; }
    // The whole list, heading and goals, unscrolled.
    QSize sizeHint() const override;

    static constexpr int maximumPurposes = 2;

Q_SIGNALS:
    // Return on a goal: it presses the window's Done, as in a sheet (Space ticks the goal).
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateRows();

    CreateViewModel* m_viewModel;
    std::optional<CreateValidationTarget> m_attentionTarget;
    int m_attentionAttempt;
    QWidget* m_content;
    QList<CreateIntentOptionRow*> m_rows;
};

} // namespace ovrin
