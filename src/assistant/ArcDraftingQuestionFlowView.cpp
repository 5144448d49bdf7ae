/*
 * Shows one question at a time and sends the user's answers to the view model, whose signals bring
 * them back to the screen. Clicks, keys and typing change the view model; its question and index
 * signals lead to showQuestion, which rebuilds the body when the question's id changes, and its
 * answer signals lead to showAnswers, which only restyles the rows and the field. The rows, the
 * field and its box belong to the body last built, and m_shownQuestionId tells whether they still
 * match the current question. m_isCustomResponseFocused decides whether keys act on the options or
 * stay with the field.
 */
#include "assistant/ArcDraftingQuestionFlowView.h"

#include "assistant/ArcDraftingOverlayScaffoldView.h"
#include "assistant/ArcDraftingQuestionOptionRow.h"
#include "assistant/ArcDraftingViewModel.h"
#include "model/Presentation.h"
#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/AppStyle.h"
#include "ui/ButtonStyles.h"
#include "ui/CappedWidthBox.h"
#include "ui/TintedCaret.h"
#include "ui/Transition.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// Made without a parent: the layout or box the label goes into has to adopt it.
QLabel* label(const QString& text, const QFont& font, const QColor& colour, Qt::Alignment alignment)
{
    auto* made = new QLabel(text);
    made->setFont(font);
    made->setWordWrap(true);
    made->setAlignment(alignment);
    QPalette palette = made->palette();
    palette.setColor(QPalette::WindowText, colour);
    made->setPalette(palette);
    return made;
}

// A widget on the answers' rounded box: the question card (never highlighted) and the
// written answer's field (highlighted while the answer counts, and ringed while it has the keys).
class AnswerBox : public QWidget {
public:
    using QWidget::QWidget;
    void setField(QWidget* field)
    {
        m_field = field;
        // The ring is drawn by the box while the focus belongs to the field, so the box has to
        // repaint when the field's focus changes.
        AppStyle::repaintOnFocusOf(field, this);
    }
    void setHighlighted(bool highlighted)
    {
        if (highlighted == m_highlighted)
            return;
        m_highlighted = highlighted;
        update();
    }
    bool isHighlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        ArcDraftingQuestionOptionRow::paintBox(painter, rect(), m_highlighted);
        if (m_field && m_field->hasFocus())
            AppStyle::drawFieldFocus(&painter, QRectF(rect()), ArcDraftingQuestionOptionRow::cornerRadius);
    }

private:
    QPointer<QWidget> m_field;
    bool m_highlighted = false;
};

// Blanks alone are no answer: "  " trims to nothing, so a chosen option keeps its highlight.
bool isWritten(const QString& text) { return !text.trimmed().isEmpty(); }

} // namespace

// Builds the parts that outlive a question (title, progress, buttons) once and leaves m_bodyLayout
// as the empty slot that showQuestion fills. The view model is held by reference and must outlive
// the view; onSubmit is called without a check, so it must hold a callable.
ArcDraftingQuestionFlowView::ArcDraftingQuestionFlowView(ArcDraftingViewModel& viewModel, std::function<void()> onSubmit,
                                                         QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_onSubmit(std::move(onSubmit))
{
    setObjectName(QStringLiteral("arcDraftingQuestionFlow"));
    setAccessibleName(QStringLiteral("Let's sharpen this"));
    setFocusPolicy(Qt::StrongFocus);
    // Where the keys act shows as the highlighted answer, as a list's current row.
    AppStyle::setDrawsOwnFocus(this, true);

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(28);

    auto* header = new QVBoxLayout;
    header->setSpacing(12);
    header->addWidget(label(QStringLiteral("Let's sharpen this"), SystemFont::font(28, QFont::DemiBold),
                            NamedColors::simpleForeground(), Qt::AlignHCenter));
    m_progress = new QWidget;
    auto* progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    m_progressLine = label(QString(), SystemFont::font(13, QFont::Medium), NamedColors::secondaryLabel(), Qt::AlignHCenter);
    m_progressLine->setObjectName(QStringLiteral("questionProgress"));
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("questionProgressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedWidth(progressWidth);
    AppStyle::setTint(m_progressBar, NamedColors::curtainRed());
    progress->addWidget(m_progressLine);
    progress->addWidget(m_progressBar, 0, Qt::AlignHCenter);
    header->addWidget(m_progress);
    stack->addLayout(header);

    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_bodyLayout);

    // The button row stays below the scrolled texts, whole on the lowest card.
    auto* buttonRow = new QWidget;
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 6, 0, 0);
    auto* skipButton = new QPushButton(QStringLiteral("Skip"));
    skipButton->setObjectName(QStringLiteral("questionSkip"));
    ButtonStyles::apply(skipButton, ButtonStyles::Kind::bordered, ButtonStyles::Size::extraLarge);
    m_primary = new QPushButton;
    m_primary->setObjectName(QStringLiteral("questionPrimary"));
    ButtonStyles::apply(m_primary, ButtonStyles::Kind::borderedProminent, ButtonStyles::Size::extraLarge,
                        NamedColors::curtainRed());
    buttons->addWidget(skipButton);
    buttons->addStretch();
    buttons->addWidget(m_primary);
    connect(skipButton, &QPushButton::clicked, this,
            ErrorBoundary::guarded(QStringLiteral("[ArcDraftingQuestionFlowView] skip"), [this] { skip(); }));
    connect(m_primary, &QPushButton::clicked, this,
            ErrorBoundary::guarded(QStringLiteral("[ArcDraftingQuestionFlowView] next"), [this] { primary(); }));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The gap above the buttons is the stack's own 28 plus the row's top margin of 6. The scaffold
    // takes ownership of both widgets.
    m_scaffold = new ArcDraftingOverlayScaffoldView(maxWidth, content, buttonRow, stack->spacing());
    layout->addWidget(m_scaffold);

    connect(&m_viewModel, &ArcDraftingViewModel::questionsChanged, this, [this] { showQuestion(); });
    connect(&m_viewModel, &ArcDraftingViewModel::currentQuestionIndexChanged, this, [this] {
        showQuestion();
        restoreKeyboardNavigationFocus();
    });
    connect(&m_viewModel, &ArcDraftingViewModel::selectedQuestionOptionIndexesChanged, this, [this] { showAnswers(); });
    connect(&m_viewModel, &ArcDraftingViewModel::customQuestionResponsesChanged, this, [this] { showAnswers(); });
    // Last, because it writes to the progress widgets, the primary button and the body slot made
    // above; signals sent before the connections are covered by this first call.
    showQuestion();
}

bool ArcDraftingQuestionFlowView::canUseKeyboardNavigation() const
{
    // A line edit passes on keys it has no use for, such as Up and Down, and they bubble up to the
    // flow. The focus flag keeps them from changing the chosen option while the user writes.
    return !m_viewModel.questions().isEmpty() && !m_isCustomResponseFocused;
}

bool ArcDraftingQuestionFlowView::isLastQuestion() const
{
    // With 3 questions, index 2 is the last (3 == 2 + 1). With none, index 0 gives 0 == 1, so the
    // button reads "Next".
    return m_viewModel.questions().size() == m_viewModel.currentQuestionIndex() + 1;
}

void ArcDraftingQuestionFlowView::showQuestion()
{
    // The progress and the button text are refreshed before the early return below, since the
    // number of questions can change while the same one stays current.
    const int count = int(m_viewModel.questions().size());
    m_progress->setVisible(count > 0);
    m_progressLine->setText(QStringLiteral("%1 of %2").arg(m_viewModel.currentQuestionIndex() + 1).arg(count));
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    // The value is clamped because QProgressBar ignores one outside its range: index 1 of 4
    // questions shows 2 of 4.
    m_progressBar->setRange(0, std::max(count, 1));
    m_progressBar->setValue(std::clamp(m_viewModel.currentQuestionIndex() + 1, 0, std::max(count, 1)));
    m_primary->setText(isLastQuestion() ? QStringLiteral("Done") : QStringLiteral("Next"));

    const auto question = m_viewModel.currentQuestion();
    // The same id keeps the body, and with it the field's focus, caret and undo history. The id
    // stands for the whole question here: the texts and option rows are only made anew when it
    // changes.
    if (m_body && question && question->id == m_shownQuestionId) {
        showAnswers();
        return;
    }
    if (m_body) {
        // The field may hold the focus; it must not move to a sibling while the body goes.
        if (m_field && m_field->hasFocus())
            setFocus(Qt::OtherFocusReason);
        // Hidden at once so the old body takes no room beside the new one, but deleted only from
        // the event loop: the change may come from a signal of one of its own rows or its field,
        // which must survive until its handler returns.
        m_body->hide();
        m_body->deleteLater();
    }
    m_rows.clear();
    // Cleared only after the focus has left the field: eventFilter compares with m_field, so the
    // old field's FocusOut still had to match for the flag to drop. From here on its late events
    // are ignored.
    m_field = nullptr;
    m_fieldBox = nullptr;
    m_shownQuestionId = question ? question->id : QUuid();
    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    m_bodyLayout->addWidget(m_body);
    // With no question, m_field stays null, which is what makes showAnswers return early.
    if (!question) {
        body->addWidget(label(QStringLiteral("No questions available."), QFont(), NamedColors::secondaryLabel(),
                              Qt::AlignHCenter));
        return;
    }

    auto* card = new AnswerBox;
    card->setObjectName(QStringLiteral("questionCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    cardLayout->setSpacing(8);
    QColor dimmed = NamedColors::simpleForeground();
    dimmed.setAlphaF(0.35);
    const QFont small = SystemFont::font(13, QFont::Medium);
    auto* caption = label(Icons::inlineHtml(QStringLiteral("questionmark.circle"), 13, dimmed,
                                            Icons::weightFor(QFont::Medium))
                              + QStringLiteral("&nbsp;Question"),
                          small, dimmed, Qt::AlignLeft);
    caption->setTextFormat(Qt::RichText);
    cardLayout->addWidget(caption);
    auto* text = label(question->question, SystemFont::font(16), NamedColors::simpleForeground(), Qt::AlignLeft);
    text->setObjectName(QStringLiteral("questionText"));
    // A QLabel otherwise guesses the format, and a question containing tags would be drawn as
    // markup.
    text->setTextFormat(Qt::PlainText);
    cardLayout->addWidget(text);
    body->addWidget(new CappedWidthBox(cardMaxWidth, card));

    auto* answers = new QWidget;
    auto* answersLayout = new QVBoxLayout(answers);
    answersLayout->setContentsMargins(0, 0, 0, 0);
    answersLayout->setSpacing(8);
    // Row i stands for option i in m_rows, in the view model's selected index and in the click
    // handler, so the three must keep the same order. Rows start unselected; showAnswers at the
    // end marks the chosen one.
    for (int i = 0; i < question->options.size(); ++i) {
        auto* row = new ArcDraftingQuestionOptionRow(question->options[i], false);
        row->setObjectName(QStringLiteral("questionOption%1").arg(i));
        connect(row, &QAbstractButton::clicked, this,
                ErrorBoundary::guarded(QStringLiteral("[ArcDraftingQuestionFlowView] option"),
                                       [this, i] { optionTapped(i); }));
        answersLayout->addWidget(row);
        m_rows.append(row);
    }

    auto* fieldBox = new AnswerBox;
    m_fieldBox = fieldBox;
    fieldBox->setObjectName(QStringLiteral("customResponseBox"));
    auto* fieldLayout = new QHBoxLayout(fieldBox);
    // 14 above and below the text and 12 beside it, less what the field itself keeps around its text.
    fieldLayout->setContentsMargins(4, 9, 4, 9);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("customResponseField"));
    m_field->setAccessibleName(customResponsePlaceholder);
    m_field->setPlaceholderText(customResponsePlaceholder);
    m_field->setMaxLength(int(Presentation::maxTextLength));
    m_field->setFrame(false);
    m_field->setFont(SystemFont::font(15));
    QPalette fieldColours = m_field->palette();
    // A clear base lets the rounded box painted behind the field show through. The selection is
    // only a 20% tint, so selected text keeps the normal label colour to stay readable.
    fieldColours.setColor(QPalette::Base, Qt::transparent);
    QColor selection = NamedColors::curtainRed();
    selection.setAlphaF(0.2);
    fieldColours.setColor(QPalette::Highlight, selection);
    fieldColours.setColor(QPalette::HighlightedText, NamedColors::label());
    m_field->setPalette(fieldColours);
    m_field->setText(m_viewModel.customQuestionResponses().value(question->id));
    TintedCaret::install(m_field, NamedColors::curtainRed());
    m_field->installEventFilter(this);
    const QUuid id = question->id;
    // textEdited fires for the user's edits only, so the setText calls here and in showAnswers
    // never write back to the view model. The id is captured so that an edit goes to the question
    // this field was made for, whichever is current.
    connect(m_field, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        m_viewModel.setCustomResponse(text, id);
    });
    fieldLayout->addWidget(m_field);
    fieldBox->setField(m_field);
    answersLayout->addWidget(fieldBox);
    body->addWidget(new CappedWidthBox(cardMaxWidth, answers));
    showAnswers();
}

void ArcDraftingQuestionFlowView::showAnswers()
{
    const auto question = m_viewModel.currentQuestion();
    // The maps can change before the body has been rebuilt for a new current question; the old
    // rows must not show its answers.
    if (!question || question->id != m_shownQuestionId || !m_field)
        return;
    const QString custom = m_viewModel.customQuestionResponses().value(question->id);
    // A written answer outranks a chosen option in what is shown. With option 1 chosen and "Later"
    // typed, no row is marked and the field's box is; once the text is blank, row 1 is marked
    // again if the map still holds it.
    const bool written = isWritten(custom);
    const auto selected = m_viewModel.selectedQuestionOptionIndexes().constFind(question->id);
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(!written && selected != m_viewModel.selectedQuestionOptionIndexes().cend() && *selected == i);
    // The cast holds because m_fieldBox is only ever given an AnswerBox, set together with
    // m_field, which was checked above.
    static_cast<AnswerBox*>(m_fieldBox)->setHighlighted(written);
    // Typing comes back here through the view model. Setting an equal text again would throw the
    // caret to the end in the middle of a word.
    if (m_field->text() != custom)
        m_field->setText(custom);
}

void ArcDraftingQuestionFlowView::moveOn()
{
    // The last question submits instead of advancing. This is the path of Skip and of Return; the
    // primary button makes the same choice in primary.
    if (isLastQuestion()) {
        m_onSubmit();
        return;
    }
    m_viewModel.goToNextQuestion();
    restoreKeyboardNavigationFocus();
}

void ArcDraftingQuestionFlowView::optionTapped(int index)
{
    const auto question = m_viewModel.currentQuestion();
    if (!question)
        return;
    // Cleared before the restore is scheduled, since that does nothing while the flag is set.
    // After a click on an option the arrow keys then go on from it.
    m_isCustomResponseFocused = false;
    m_viewModel.selectOption(index, question->id);
    restoreKeyboardNavigationFocus();
}

void ArcDraftingQuestionFlowView::skip()
{
    m_isCustomResponseFocused = false;
    // The answer is skipped before moveOn chooses between the next question and submitting, so a
    // skip on the last question submits, as "Done" does.
    m_viewModel.skipCurrentQuestion();
    moveOn();
}

void ArcDraftingQuestionFlowView::primary()
{
    m_isCustomResponseFocused = false;
    if (isLastQuestion()) {
        m_onSubmit();
        return;
    }
    m_viewModel.goToNextQuestion();
    restoreKeyboardNavigationFocus();
}

void ArcDraftingQuestionFlowView::restoreKeyboardNavigationFocus()
{
    // Deferred to the event loop so that the click or rebuild under way finishes its own focus
    // changes first. The flag is read when the timer fires, so a field focused in the meantime
    // keeps the focus. Repeated calls do no harm, and the timer dies with the view.
    QTimer::singleShot(0, this, [this] {
        if (!m_isCustomResponseFocused)
            setFocus(Qt::OtherFocusReason);
    });
}

void ArcDraftingQuestionFlowView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (canUseKeyboardNavigation()) {
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (key == Qt::Key_Up)
                m_viewModel.selectPreviousOption();
            else
                m_viewModel.selectNextOption();
            // Must follow the selection, as it reads the chosen index back from the view model.
            revealChosenOption();
            event->accept();
            return;
        }
        // A focused button takes Return itself (the window presses it).
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
            const auto question = m_viewModel.currentQuestion();
            // Return moves on only from an answered question; otherwise the event falls through to
            // the base class, which leaves it to the parent.
            if (question && m_viewModel.hasAnswer(*question)) {
                event->accept();
                ErrorBoundary::guard(QStringLiteral("[ArcDraftingQuestionFlowView] return"), [this] { moveOn(); });
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void ArcDraftingQuestionFlowView::revealChosenOption()
{
    // The flow holds the keys, not the row, so the card scrolls the answer they moved to into
    // view itself, as a list does its current row.
    const auto question = m_viewModel.currentQuestion();
    if (!question)
        return;
    // -1 stands for no choice. The upper bound also covers an index with no row in the body shown.
    const int chosen = m_viewModel.selectedQuestionOptionIndexes().value(question->id, -1);
    if (chosen >= 0 && chosen < m_rows.size())
        m_scaffold->scrollArea()->ensureWidgetVisible(m_rows[chosen], 0, 0);
}

void ArcDraftingQuestionFlowView::focusInEvent(QFocusEvent* event)
{
    // Follows the focus of the flow itself, not that of its children; the keys are judged by
    // canUseKeyboardNavigation instead.
    m_isKeyboardNavigationFocused = true;
    QWidget::focusInEvent(event);
}

void ArcDraftingQuestionFlowView::focusOutEvent(QFocusEvent* event)
{
    m_isKeyboardNavigationFocused = false;
    QWidget::focusOutEvent(event);
}

void ArcDraftingQuestionFlowView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show fades and asks for the focus; hiding and showing the view again leaves
    // the focus where it is.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Inside a host the flow fades in by itself, whoever shows it; a host fading it too
        // takes over the same fade rather than adding a second.
        if (!isWindow() && !Transition::isEntering(this))
            Transition::enter(this, Transition::faded(), Curve::easeInOut(fadeSeconds));
        restoreKeyboardNavigationFocus();
    }
}

bool ArcDraftingQuestionFlowView::eventFilter(QObject* watched, QEvent* event)
{
    // Watches without consuming: the base class's result lets the field handle its focus events as
    // usual.
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn)
            m_isCustomResponseFocused = true;
        else if (event->type() == QEvent::FocusOut)
            m_isCustomResponseFocused = false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
