/*
 * Builds the list of goals and keeps its rows in line with the view model's purposes. A click runs
 * togglePurpose, which writes the new set to the view model; selectedPurposesChanged then runs
 * updateRows, which derives each row's tick, disabled state and attention cue from that set.
 * Return leaves the step as the submitted signal.
 */
#include "create/CreateIntentStep.h"

#include "create/CreateIntentOptionRow.h"
#include "create/CreateStepFrame.h"
#include "create/CreateViewModel.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"

#include <QLabel>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace ovrin {

const QList<CreateIntentOption>& CreateIntentStep::options()
{
    // The ids are random and hold for one run only, so rows are matched on the stored purpose,
    // which is not the title shown: "Teach them how" stands for "Train".
    static const QList<CreateIntentOption> list = [] {
        const auto option = [](const char* title, const char* subtitle, const char* purpose) {
            return CreateIntentOption{QUuid::createUuid(), QString::fromUtf8(title), QString::fromUtf8(subtitle),
                                      QString::fromUtf8(purpose)};
        };
        return QList<CreateIntentOption>{
            option("Get them to act", "do something differently after this", "Motivate"),
            option("Help them understand", "grasp a concept clearly", "Educate"),
            option("Teach them how", "step-by-step, practical", "Train"),
            option("Convince them", "change their mind / belief", "Persuade"),
            option("Get buy-in", "approval, budget, support", "Sell"),
            option("Raise interest / excitement", "build energy around an idea", "Pitch an Idea"),
            option("Update them clearly", "status, progress, clarity", "Update/Status"),
            option("Make it memorable", "story, emotion, impact", "Entertain"),
            option("Something else", "text", "Other"),
        };
    }();
    return list;
}

const QSet<QString>& CreateIntentStep::allowedPurposes()
{
    static const QSet<QString> set = [] {
        QSet<QString> purposes;
        // Collected from the goals themselves, so a goal added to the list is allowed without a
        // second list to maintain.
        for (const CreateIntentOption& option : options())
            purposes.insert(option.storedPurpose);
        return purposes;
    }();
    return set;
}

CreateIntentStep::CreateIntentStep(CreateViewModel* viewModel, std::optional<CreateValidationTarget> attentionTarget,
                                   int attentionAttempt, double bodyTextFontSize, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_attentionTarget(attentionTarget), m_attentionAttempt(attentionAttempt)
{
    const CreateStepFrame frame(this, QMargins(0, 24, 0, 24), 16);
    QWidget* content = frame.content;
    m_content = content;
    QVBoxLayout* stack = frame.column;

    auto* heading = new QLabel(QStringLiteral("After this talk, I want to"), content);
    heading->setFont(SystemFont::font(bodyTextFontSize, QFont::Medium));
    QPalette palette = heading->palette();
    palette.setColor(QPalette::WindowText, NamedColors::label());
    heading->setPalette(palette);
    heading->setContentsMargins(24, 0, 24, 0);
    stack->addWidget(heading);

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(8);
    for (const CreateIntentOption& option : options()) {
        auto* row = new CreateIntentOptionRow(option, false, false, 0, content);
        connect(row, &QAbstractButton::clicked, this, [this, purpose = option.storedPurpose] { togglePurpose(purpose); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    stack->addLayout(rows);
    frame.finish();

    // The view model may already hold purposes, and no signal will announce those to a step made
    // after them.
    updateRows();
    connect(m_viewModel, &CreateViewModel::selectedPurposesChanged, this, &CreateIntentStep::updateRows);
}

QSize CreateIntentStep::sizeHint() const
{
    return m_content->sizeHint();
}

void CreateIntentStep::togglePurpose(const QString& purpose)
{
    QSet<QString> purposes = m_viewModel->selectedPurposes();
    // Removal is tested first, so a picked goal can be dropped at the limit. With Motivate and
    // Educate picked, Train returns without a write, while Motivate leaves Educate alone in the
    // set.
    if (purposes.contains(purpose))
        purposes.remove(purpose);
    else if (purposes.size() >= maximumPurposes)
        return;
    else
        purposes.insert(purpose);
    m_viewModel->setSelectedPurposes(purposes);
}

void CreateIntentStep::setAttention(std::optional<CreateValidationTarget> target, int attempt)
{
    m_attentionTarget = target;
    m_attentionAttempt = attempt;
    updateRows();
}

void CreateIntentStep::updateRows()
{
    const QSet<QString>& purposes = m_viewModel->selectedPurposes();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        CreateIntentOptionRow* row = m_rows[i];
        const bool selected = purposes.contains(row->option().storedPurpose);
        // With two picked, the other seven goals are disabled and the two stay enabled, since
        // unticking one is the way back under the limit.
        const bool disabled = !selected && purposes.size() >= maximumPurposes;
        // The cue for a missing purpose goes to the first goal alone and ends once anything is
        // picked; the other rows get 0.
        const bool attention =
            m_attentionTarget == CreateValidationTarget::purpose && purposes.isEmpty() && i == 0;
        row->setState(selected, disabled, attention ? m_attentionAttempt : 0);
    }
}

void CreateIntentStep::keyPressEvent(QKeyEvent* event)
{
    // Keypad Enter carries KeypadModifier, so that one modifier is let through. Repeats of a held
    // key are accepted but submit nothing, so a Return held down since the first step does not
    // press Done here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        if (!event->isAutoRepeat())
            Q_EMIT submitted();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ovrin
