/*
 * Lays out the talk's brief as a sentence in three parts and keeps it in step with the view model.
 * A chip's handler or an edit of the title calls a setter on the model, and the model's change
 * signals come back here to refresh the chips and to test whether the next part may appear. The
 * constructor fills the chips and runs the first test itself, so a model that already holds
 * answers is shown with them. The two reveal flags go from false to true and never back, which
 * keeps a shown part visible when an answer is later cleared.
 */
#include "create/CreateContextStep.h"

#include "create/CreateContextOptions.h"
#include "create/CreateInlineSelectionChip.h"
#include "create/CreateSentenceFlowLayout.h"
#include "create/CreateStepFrame.h"
#include "create/CreateValidationAttentionModifier.h"
#include "create/CreateViewModel.h"
#include "platform/NamedColors.h"
#include "platform/Text.h"
#include "theme/Color.h"
#include "theme/SystemFont.h"
#include "ui/AppStyle.h"
#include "ui/WidgetEffect.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// The blanks' names for screen readers, while they show only their symbol.
QString blankName(CreateValidationTarget target)
{
    switch (target) {
    case CreateValidationTarget::duration:
        return QStringLiteral("talk length");
    case CreateValidationTarget::groupSize:
        return QStringLiteral("group size");
    case CreateValidationTarget::mainRole:
        return QStringLiteral("main role");
    case CreateValidationTarget::ageGroup:
        return QStringLiteral("age group");
    case CreateValidationTarget::knowledgeLevel:
        return QStringLiteral("knowledge level");
    case CreateValidationTarget::motivation:
        return QStringLiteral("motivation");
    // Neither has a chip in this sentence, so both fall through to the empty name. With no default
    // label, a compiler that warns about unhandled enumerators can point out a target added later.
    case CreateValidationTarget::title:
    case CreateValidationTarget::purpose:
        break;
    }
    return {};
}

// The display text of the first option storing the value; none for none or no match.
std::optional<QString> lookUp(const QList<CreateInlineChipOption>& options, const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    // A stored "Practicioners" comes out as "Practitioners", and "Small (1-10)" as "1-10".
    for (const CreateInlineChipOption& option : options) {
        if (option.storedValue == *value)
            return option.displayText;
    }
    return std::nullopt;
}

// For answers that stand in the middle of the sentence: "Decision Makers" reads "decision makers"
// there. None stays none, so a blank without an answer is still a blank.
std::optional<QString> lowerCased(const std::optional<QString>& text)
{
    return text ? std::optional<QString>(text->toLower()) : std::nullopt;
}

// The model holds the talk length as an option object, unlike the other answers. This takes out
// its text, so that it can be matched against the stored values in the same way.
std::optional<QString> durationText(const CreateViewModel& model)
{
    return model.selectedDuration() ? std::optional<QString>(model.selectedDuration()->duration) : std::nullopt;
}

} // namespace

// The order of the steps matters: the parts and chips are built in reading order, then linked for
// Tab, hidden, filled from the model and connected to it. The view model must not be null, and
// since the chip handlers keep the bare pointer it has to outlive the use of the chips.
CreateContextStep::CreateContextStep(CreateViewModel* viewModel, std::optional<CreateValidationTarget> attentionTarget,
                                     int attentionAttempt, double chipFontSize, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel)
{
    const CreateStepFrame frame(this, QMargins(24, 24, 24, 24), 18);
    QWidget* content = frame.content;
    QVBoxLayout* stack = frame.column;

    const QFont wordFont = SystemFont::font(chipFontSize, QFont::Medium);
    const auto word = [&](const QString& text, QWidget* parent) {
        auto* label = new QLabel(text, parent);
        label->setFont(wordFont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, NamedColors::label());
        label->setPalette(palette);
        return label;
    };
    const QList<QColor> redGradient{Color::fromHex(QStringLiteral("DF2348")), NamedColors::curtainRed()};
    const QList<QColor> yellowGradient{Color::fromHex(QStringLiteral("FFC400")), NamedColors::accentColor()};
    // Records each chip under its target as it is made. The order of the calls is thus the order
    // of m_chips, which the Tab chain below follows, and refreshChips counts on finding an entry
    // for each of the six targets it fills.
    const auto chip = [&](CreateValidationTarget target, const QString& symbol, const QList<CreateInlineChipOption>& options,
                          CreateInlineSelectionChip::SelectOption select, QWidget* parent) {
        // The talk length alone is red; the chips about the audience share the accent colour.
        const bool red = target == CreateValidationTarget::duration;
        const QColor tint = red ? NamedColors::curtainRed() : NamedColors::accentColor();
        auto* created = new CreateInlineSelectionChip(symbol, std::nullopt, std::nullopt, options,
                                                      red ? redGradient : yellowGradient, tint, tint, 0, tint,
                                                      std::move(select), parent);
        created->setBlankName(blankName(target));
        m_chips.append({target, created});
        return created;
    };
    // The calls to this fix the indexes that updateRevealedSentences uses: 0 is the opening part,
    // 1 the audience and 2 the knowledge.
    const auto part = [&](QWidget* parent) {
        auto* widget = new QWidget(parent);
        widget->setLayout(new CreateSentenceFlowLayout(8, 10));
        m_parts.append(widget);
        return widget;
    };
    // A local copy of the pointer lets the handlers below capture it by value. They run long after
    // this constructor has returned, when a reference to one of its locals would dangle.
    CreateViewModel* model = m_viewModel;

    QWidget* first = part(content);
    first->layout()->addWidget(word(QStringLiteral("I'm preparing a"), first));
    first->layout()->addWidget(chip(CreateValidationTarget::duration, QStringLiteral("clock.fill"),
                                    CreateContextOptions::durationOptions(),
                                    [model](const CreateInlineChipOption& option) {
                                        // A row carries only texts, so the duration is found again
                                        // by comparing them. The row's stored value was made from
                                        // the same text(), which makes the match exact; with no
                                        // match the model is left as it was.
                                        for (const PresentationDuration duration : PresentationDuration::allCases()) {
                                            if (duration.text() == option.storedValue) {
                                                model->setSelectedDuration(DurationOption(duration));
                                                return;
                                            }
                                        }
                                    },
                                    first));
    first->layout()->addWidget(word(QStringLiteral("talk, called"), first));
    stack->addWidget(first);

    m_titleField = new QLineEdit(content);
    // A presentation's title whole (a line edit cuts at 32,767 characters), and no more.
    m_titleField->setMaxLength(int(Presentation::maxTextLength));
    m_titleField->setFrame(false);
    m_titleField->setFont(wordFont);
    m_titleField->setPlaceholderText(tr("your title..."));
    m_titleField->setAccessibleName(QStringLiteral("Title"));
    m_titleField->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A blank in the sentence, with no frame to show the keys: the window's ring goes round it.
    AppStyle::setDrawsOwnFocus(m_titleField, false);
    m_titleField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    QPalette titlePalette = m_titleField->palette();
    QColor prompt = NamedColors::label();
    prompt.setAlphaF(0.35);
    titlePalette.setColor(QPalette::PlaceholderText, prompt);
    titlePalette.setColor(QPalette::Text, NamedColors::label());
    m_titleField->setPalette(titlePalette);
    m_titleField->setText(m_viewModel->title());
    // The cue starts with trigger 0, the value setAttention gives to a field that is not targeted.
    // The real trigger follows at the end of this constructor, once the chips exist as well.
    m_titleAttention = CreateValidationAttentionModifier::apply(m_titleField, 0, NamedColors::accentColor());
    // textEdited is sent for the user's typing and not for setText, so a title that comes from the
    // model is not written back to it.
    connect(m_titleField, &QLineEdit::textEdited, m_viewModel, &CreateViewModel::setTitle);
    connect(m_titleField, &QLineEdit::returnPressed, this, &CreateContextStep::submitted);
    connect(m_viewModel, &CreateViewModel::titleChanged, this, [this] {
        // While the user types, the model's signal returns the text the field already holds.
        // Setting it again would throw the cursor to the end and clear the undo history, so only a
        // different title is taken over.
        if (m_titleField->text() != m_viewModel->title())
            m_titleField->setText(m_viewModel->title());
    });
    stack->addWidget(m_titleField);

    QWidget* second = part(content);
    second->layout()->addWidget(word(QStringLiteral("for"), second));
    second->layout()->addWidget(chip(CreateValidationTarget::groupSize, QStringLiteral("person.2.fill"),
                                     CreateContextOptions::groupSizeOptions(),
                                     [model](const CreateInlineChipOption& option) { model->setSelectedGroupSize(option.storedValue); },
                                     second));
    second->layout()->addWidget(word(QStringLiteral("people, mostly"), second));
    second->layout()->addWidget(chip(CreateValidationTarget::mainRole, QStringLiteral("lanyardcard.fill"),
                                     CreateContextOptions::mainRoleOptions(),
                                     [model](const CreateInlineChipOption& option) { model->setSelectedMainRole(option.storedValue); },
                                     second));
    second->layout()->addWidget(word(QStringLiteral("aged"), second));
    second->layout()->addWidget(chip(CreateValidationTarget::ageGroup, QStringLiteral("birthday.cake.fill"),
                                     CreateContextOptions::ageGroupOptions(),
                                     [model](const CreateInlineChipOption& option) { model->setSelectedAgeGroup(option.storedValue); },
                                     second));
    stack->addWidget(second);

    QWidget* third = part(content);
    third->layout()->addWidget(word(QStringLiteral("They currently have"), third));
    // The knowledge chip and its words never wrap apart.
    auto* knowledge = new QWidget(third);
    auto* knowledgeRow = new QHBoxLayout(knowledge);
    knowledgeRow->setContentsMargins(0, 0, 0, 0);
    knowledgeRow->setSpacing(8);
    knowledgeRow->addWidget(chip(CreateValidationTarget::knowledgeLevel, QStringLiteral("book.pages.fill"),
                                 CreateContextOptions::knowledgeLevelOptions(),
                                 [model](const CreateInlineChipOption& option) { model->setSelectedKnowledgeLevel(option.storedValue); },
                                 knowledge));
    knowledgeRow->addWidget(word(QStringLiteral("knowledge on the topic,"), knowledge));
    third->layout()->addWidget(knowledge);
    third->layout()->addWidget(word(QStringLiteral("and they want to"), third));
    third->layout()->addWidget(chip(CreateValidationTarget::motivation, QStringLiteral("sparkle"),
                                    CreateContextOptions::motivationOptions(),
                                    [model](const CreateInlineChipOption& option) {
                                        // The phrase first: several phrases share one stored value.
                                        model->setSelectedMainMotivationDisplayLabel(option.displayText);
                                        // The stored value alone cannot tell "fix something that's
                                        // not working" from "make a decision", since both store
                                        // "Solve a Problem". The phrase is kept beside it so that
                                        // the chip can show the one that was chosen.
                                        model->setSelectedMainMotivation(option.storedValue);
                                    },
                                    third));
    stack->addWidget(third);
    frame.finish();

    // The keys start in the title, and Tab goes on from it to the blanks in the sentence's
    // order, the talk length first: not out of the step to its buttons while a blank above the
    // title is still to be chosen.
    QWidget* previous = m_titleField;
    // Each call links one blank behind the one before, giving title, talk length, group size,
    // role, age group, knowledge level and motivation. Tab passes over hidden widgets, so the
    // chain can be set once, before the later parts are shown.
    for (const auto& [target, blank] : std::as_const(m_chips)) {
        QWidget::setTabOrder(previous, blank);
        previous = blank;
    }

    // A child hidden explicitly stays hidden when its parent is shown, so these two parts wait for
    // reveal() even though the step itself appears.
    second->hide();
    third->hide();
    refreshChips();
    setAttention(attentionTarget, attentionAttempt);

    // The braces deduce a single type for the loop variable, so a signal added here must have the
    // same signature as the others. The motivation needs two signals because its phrase and its
    // stored value are separate in the model.
    for (auto signal : {&CreateViewModel::selectedDurationChanged, &CreateViewModel::selectedGroupSizeChanged,
                        &CreateViewModel::selectedMainRoleChanged, &CreateViewModel::selectedAgeGroupChanged,
                        &CreateViewModel::selectedKnowledgeLevelChanged, &CreateViewModel::selectedMainMotivationChanged,
                        &CreateViewModel::selectedMainMotivationDisplayLabelChanged})
        connect(m_viewModel, signal, this, &CreateContextStep::refreshChips);
    // These are the answers that the two reveal conditions read. The knowledge level and the
    // motivation are left out because no further part waits for them.
    for (auto signal : {&CreateViewModel::titleChanged, &CreateViewModel::selectedDurationChanged,
                        &CreateViewModel::selectedGroupSizeChanged, &CreateViewModel::selectedMainRoleChanged,
                        &CreateViewModel::selectedAgeGroupChanged})
        connect(m_viewModel, signal, this, &CreateContextStep::updateRevealedSentences);
    // Answers already in the model send no signal now, so the first test is made by hand. With the
    // length, title and audience all filled in, both later parts appear at once.
    updateRevealedSentences();
}

CreateInlineSelectionChip* CreateContextStep::chip(CreateValidationTarget target) const
{
    for (const auto& [chipTarget, chip] : m_chips) {
        if (chipTarget == target)
            return chip;
    }
    return nullptr;
}

// Writes all six chips anew whichever answer changed. The text is looked up in the option list
// while the stored value is passed on as it is, so an answer that matches no row gives its chip a
// value but no text.
void CreateContextStep::refreshChips()
{
    const CreateViewModel& model = *m_viewModel;
    const auto show = [this](CreateValidationTarget target, const std::optional<QString>& text,
                             const std::optional<QString>& value) {
        CreateInlineSelectionChip* shown = chip(target);
        shown->setSelectedText(text);
        shown->setSelectedStoredValue(value);
    };
    show(CreateValidationTarget::duration, lookUp(CreateContextOptions::durationOptions(), durationText(model)),
         durationText(model));
    show(CreateValidationTarget::groupSize, lookUp(CreateContextOptions::groupSizeOptions(), model.selectedGroupSize()),
         model.selectedGroupSize());
    show(CreateValidationTarget::mainRole,
         lowerCased(lookUp(CreateContextOptions::mainRoleOptions(), model.selectedMainRole())), model.selectedMainRole());
    show(CreateValidationTarget::ageGroup, lookUp(CreateContextOptions::ageGroupOptions(), model.selectedAgeGroup()),
         model.selectedAgeGroup());
    show(CreateValidationTarget::knowledgeLevel,
         lowerCased(lookUp(CreateContextOptions::knowledgeLevelOptions(), model.selectedKnowledgeLevel())),
         model.selectedKnowledgeLevel());
    // The phrase is read from the model and not looked up by stored value. A lookup would stop at
    // the first match and show "fix something that's not working" after the user chose "make a
    // decision".
    show(CreateValidationTarget::motivation, model.selectedMainMotivationDisplayLabel(), model.selectedMainMotivation());
}

bool CreateContextStep::shouldRevealAudienceSentence() const
{
    // Space at either end of the title does not count: "  ab " is trimmed to two characters and
    // falls short, while "abc" is enough.
    return m_viewModel->selectedDuration() && text::graphemeCount(m_viewModel->title().trimmed()) >= 3;
}

bool CreateContextStep::shouldRevealKnowledgeSentence() const
{
    // Reads the flag and not the audience condition again, so a title shortened after the second
    // part appeared does not hold back the third. The three answers only have to be set; whether
    // they match a row is not checked.
    return m_hasRevealedAudienceSentence && m_viewModel->selectedGroupSize() && m_viewModel->selectedMainRole()
        && m_viewModel->selectedAgeGroup();
}

void CreateContextStep::updateRevealedSentences()
{
    // The audience test comes first because it sets the flag that the knowledge condition reads;
    // in the other order, a model with every answer would show only the second part on the first
    // call. Each flag lets its part fade in once, so later calls leave shown parts alone.
    if (!m_hasRevealedAudienceSentence && shouldRevealAudienceSentence()) {
        m_hasRevealedAudienceSentence = true;
        reveal(m_parts[1]);
    }
    if (!m_hasRevealedKnowledgeSentence && shouldRevealKnowledgeSentence()) {
        m_hasRevealedKnowledgeSentence = true;
        reveal(m_parts[2]);
    }
}

// The opacity goes to 0 before the part is shown, so that it does not flash at full strength ahead
// of the fade.
void CreateContextStep::reveal(QWidget* part)
{
    WidgetEffect* fade = WidgetEffect::of(part);
    fade->setOpacity(0);
    part->show();
    // The property is found by its name at run time, so renaming it on the effect would still
    // compile but end the fade. The part owns the animation, which also deletes itself when it
    // stops.
    auto* animation = new QPropertyAnimation(fade, "opacity", part);
    animation->setDuration(revealDurationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Without the effect the chips inside draw their own effects again.
    connect(animation, &QAbstractAnimation::finished, part, [part] { part->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CreateContextStep::setAttention(std::optional<CreateValidationTarget> target, int attempt)
{
    // An empty target equals no field, so passing none sets every trigger to 0. With the main role
    // as target and attempt 2, the role chip gets 2 while the title and the other five chips get
    // 0.
    const auto trigger = [&](CreateValidationTarget field) { return target == field ? attempt : 0; };
    m_titleAttention->setTrigger(trigger(CreateValidationTarget::title));
    for (const auto& [chipTarget, shown] : m_chips)
        shown->setAttentionTrigger(trigger(chipTarget));
}

} // namespace ovrin
