/*
 * Keeps a text view and the view model's draft text in step, and fades a placeholder over the text
 * in and out. Typing goes to the view model, whose change signal comes back to refresh the view
 * and to start the placeholder's fade when the text turns empty or stops being empty. A timer that
 * runs while the widget is shown swaps the two prompt labels by cross-fading their text colours.
 * Both fades start from the state on screen or are stopped first, and the active prompt index has
 * to be set before a prompt fade begins.
 */
#include "assistant/ArcDraftingTextEditor.h"

#include "assistant/ArcDraftingTextView.h"
#include "assistant/ArcDraftingViewModel.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/Motion.h"
#include "ui/WidgetEffect.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ovrin {

namespace {

QLabel* placeholderLabel(const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::accentGray());
    label->setPalette(palette);
    return label;
}

// The prompts fade through their text colour: an opacity effect inside the placeholder's own
// would paint into the same device twice.
void setOpacity(QLabel* label, double opacity)
{
    QPalette palette = label->palette();
    QColor colour = NamedColors::accentGray();
    // The factor scales the gray's own alpha instead of replacing it: an alpha of 0.6 at opacity
    // 0.5 becomes 0.3, and opacity 1 gives the plain colour back.
    colour.setAlphaF(colour.alphaF() * opacity);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// The view model is held by reference and read from timer and signal handlers, so it must outlive
// this widget.
ArcDraftingTextEditor::ArcDraftingTextEditor(ArcDraftingViewModel& viewModel, const QStringList& placeholderPromptVariants,
                                             QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_placeholderPromptVariants(placeholderPromptVariants)
    , m_wasEmpty(viewModel.draftText().isEmpty())
{
    setObjectName(QStringLiteral("arcDraftingTextEditor"));
    m_textView = new ArcDraftingTextView(editorTextTopInset, this);
    m_textView->setObjectName(QStringLiteral("arcDraftingText"));
    m_textView->setAccessibleName(QStringLiteral("Start your story"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);

    // Laid over the text by hand (not in the layout), so the text view fills the whole area.
    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("arcDraftingPlaceholder"));
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* stack = new QVBoxLayout(m_placeholder);
    stack->setContentsMargins(0, placeholderTopInset, 0, 0);
    stack->setSpacing(2);
    auto* title = placeholderLabel(QStringLiteral("Start your story"), SystemFont::font(22, QFont::Bold));
    title->setContentsMargins(0, 0, 0, 6);
    stack->addWidget(title);
    auto* prompts = new QGridLayout;
    prompts->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        m_promptLabels[i] = placeholderLabel(QString(), SystemFont::font(16));
        m_promptLabels[i]->setObjectName(QStringLiteral("arcDraftingPrompt%1").arg(i));
        m_promptLabels[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Both labels share one grid cell, so they lie on top of each other and the cross-fade
        // happens in place. The line below doesn't jump when they swap.
        prompts->addWidget(m_promptLabels[i], 0, 0);
    }
    stack->addLayout(prompts);
    stack->addWidget(placeholderLabel(QStringLiteral("Write your raw thoughts. I\u2019ll help you shape it."),
                                      SystemFont::font(16)));
    m_placeholderOpacity = WidgetEffect::of(m_placeholder);
    m_placeholderFade = new QVariantAnimation(this);
    m_placeholderFade->setDuration(int(placeholderFadeDuration * 1000));
    m_placeholderFade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_placeholderFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_placeholderOpacity->setOpacity(value.toDouble()); });
    m_promptFade = new QVariantAnimation(this);
    Motion::easeInOut(*m_promptFade, promptFadeDuration);
    m_promptFade->setStartValue(0.0);
    m_promptFade->setEndValue(1.0);
    connect(m_promptFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double shown = value.toDouble();
        // The active index already names the incoming prompt here, and 1 minus it names the
        // outgoing one. At a value of 0.25 the new prompt stands at 0.25 and the old one at 0.75.
        setOpacity(m_promptLabels[m_activePromptIndex], shown);
        setOpacity(m_promptLabels[1 - m_activePromptIndex], 1 - shown);
    });

    m_promptRotationTimer.setInterval(promptRotationIntervalMs);
    connect(&m_promptRotationTimer, &QTimer::timeout, this,
            ErrorBoundary::guarded(QStringLiteral("[ArcDraftingTextEditor] rotate"), [this] { rotatePrompt(); }));

    // Text crosses in either direction only when it differs, so typing never moves the caret.
    connect(m_textView, &QTextEdit::textChanged, this, [this] {
        const QString text = m_textView->text();
        if (text != m_viewModel.draftText())
            m_viewModel.setDraftText(text);
    });
    connect(&m_viewModel, &ArcDraftingViewModel::draftTextChanged, this, [this] { showDraftText(); });

    // The connections exist by now, but the text handler finds the same text in the view model and
    // writes nothing back. The opacity is then set directly, so the first appearance has no fade.
    m_textView->setText(viewModel.draftText());
    m_placeholderTarget = m_wasEmpty ? 1 : 0;
    m_placeholderOpacity->setOpacity(m_placeholderTarget);
    showPrompts();
}

// Stops at the second usable entry: {" A ", "", "B", "C"} gives {"A", "B"}, and a list of blanks
// gives the fallback alone. The result therefore holds one or two prompts, which the two labels
// rely on.
QStringList ArcDraftingTextEditor::resolvedPromptVariants(const QStringList& variants)
{
    QStringList resolved;
    for (const QString& variant : variants) {
        const QString trimmed = variant.trimmed();
        if (!trimmed.isEmpty())
            resolved.append(trimmed);
        if (resolved.size() == 2)
            break;
    }
    if (resolved.isEmpty())
        resolved.append(fallbackPrompt);
    return resolved;
}

void ArcDraftingTextEditor::setPlaceholderPromptVariants(const QStringList& variants)
{
    // The resolved lists are compared, so a change in blanks or in a third entry doesn't disturb
    // the rotation.
    const bool changed = resolvedPromptVariants(variants) != resolvedPromptVariants(m_placeholderPromptVariants);
    m_placeholderPromptVariants = variants;
    if (changed)
        setActivePromptIndex(0, false);
    // Still needed after a reset, because setActivePromptIndex returns early when the index is
    // already 0 and would leave the old texts in the labels.
    showPrompts();
}

QString ArcDraftingTextEditor::activePrompt() const
{
    return resolvedPromptVariants(m_placeholderPromptVariants).value(m_activePromptIndex);
}

void ArcDraftingTextEditor::showPrompts()
{
    const QStringList prompts = resolvedPromptVariants(m_placeholderPromptVariants);
    for (int i = 0; i < 2; ++i) {
        m_promptLabels[i]->setText(prompts.value(i));
        m_promptLabels[i]->setVisible(i < prompts.size());
        // A running cross-fade owns the colours; setting them here would make the prompts jump.
        if (m_promptFade->state() != QAbstractAnimation::Running)
            setOpacity(m_promptLabels[i], i == m_activePromptIndex ? 1 : 0);
    }
}

void ArcDraftingTextEditor::setActivePromptIndex(int index, bool animated)
{
    if (index == m_activePromptIndex)
        return;
    m_activePromptIndex = index;
    // Stopping comes first in both cases: an animated change starts again from 0, and an immediate
    // one needs showPrompts to see no running fade, or it would leave the colours alone.
    m_promptFade->stop();
    if (animated)
        m_promptFade->start();
    else
        showPrompts();
}

void ArcDraftingTextEditor::rotatePrompt()
{
    const QStringList prompts = resolvedPromptVariants(m_placeholderPromptVariants);
    // The timer keeps ticking while there is text, and those ticks end here. A single prompt has
    // nothing to alternate with.
    if (!m_viewModel.draftText().isEmpty() || prompts.size() != 2)
        return;
    setActivePromptIndex((m_activePromptIndex + 1) % int(prompts.size()), true);
}

void ArcDraftingTextEditor::showDraftText()
{
    // For text that was just typed the view already holds the same string, so setText leaves it
    // and the caret alone.
    m_textView->setText(m_viewModel.draftText());
    const bool empty = m_viewModel.draftText().isEmpty();
    // Only a crossing between empty and not empty moves the placeholder; other edits stop here.
    if (empty == m_wasEmpty)
        return;
    m_wasEmpty = empty;
    // The first prompt is put back before the fade-in starts, so the placeholder returns with it.
    if (empty)
        setActivePromptIndex(0, false);
    m_placeholderTarget = empty ? 1 : 0;
    m_placeholderFade->stop();
    // Starting at the present opacity lets a fade turn round midway: text cleared at 0.4 goes from
    // 0.4 to 1 without a jump.
    m_placeholderFade->setStartValue(m_placeholderOpacity->opacity());
    m_placeholderFade->setEndValue(m_placeholderTarget);
    m_placeholderFade->start();
}

void ArcDraftingTextEditor::layoutPlaceholder()
{
    // The wrapped labels need more height on a narrow widget, so the height is asked for at the
    // current width.
    const int height = m_placeholder->hasHeightForWidth() ? m_placeholder->heightForWidth(width())
                                                           : m_placeholder->sizeHint().height();
    m_placeholder->setGeometry(0, 0, width(), height);
    m_placeholder->raise();
}

void ArcDraftingTextEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPlaceholder();
}

void ArcDraftingTextEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Being shown need not bring a resize, so the placeholder is placed here too. Starting the
    // timer begins a full interval, and the first swap comes 6 s after showing.
    layoutPlaceholder();
    m_promptRotationTimer.start();
}

void ArcDraftingTextEditor::hideEvent(QHideEvent* event)
{
    m_promptRotationTimer.stop();
    QWidget::hideEvent(event);
}

} // namespace ovrin
