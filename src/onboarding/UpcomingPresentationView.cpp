/*
 * Builds a small form, keeps its state in a few members and turns it into one reminder request.
 * Changes to the mode go through setUserKnowsDate() into refresh(), which redraws the changeable
 * widgets from the two flags and the clock. save() checks the topic, raises the scheduling flag,
 * waits for the reminder manager and then either calls the completion callback or shows a message.
 * The view may be destroyed during that wait, so what follows it depends on a guarded pointer.
 */
#include "onboarding/UpcomingPresentationView.h"

#include "backend/RemindersManager.h"
#include "onboarding/OnboardingLabels.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/StageView.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "platform/Text.h"
#include "ui/SegmentedControl.h"
#include "ui/SelectorView.h"
#include "ui/SingleLineTextField.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// These texts both make the menu's options and serve as the keys roughDate() compares with, so one
// constant is used for both.
const QString nextWeek = QStringLiteral("Next week");
const QString nextMonth = QStringLiteral("Next month");
const QString fewMonths = QStringLiteral("In a few months");
const QString noIdea = QStringLiteral("No idea at all");

} // namespace

// Each rough time stands for a fixed number of days from today: chosen on the 10th, "Next week"
// gives the 15th and "Next month" the 30th.
QString UpcomingPresentationView::roughDate(const std::optional<QString>& option, const QDate& today)
{
    int days = 0;
    // An optional without a value equals none of the texts, so no choice ends in the same empty
    // result as "No idea at all".
    if (option == nextWeek)
        days = 5;
    else if (option == nextMonth)
        days = 20;
    else if (option == fewMonths)
        days = 75;
    else
        return QString();
    // QDate counts days, and writes the ISO (Gregorian) day, whatever the locale's calendar.
    return today.addDays(days).toString(Qt::ISODate);
}

// An empty clock falls back to the system time. The clock must be set before the body runs, since
// the date field reads it there.
UpcomingPresentationView::UpcomingPresentationView(OnboardingViewModel* viewModel, std::function<void()> onComplete,
                                                   Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_onComplete(std::move(onComplete))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_notSureOptions{SelectorOption::make(nextWeek), SelectorOption::make(nextMonth), SelectorOption::make(fewMonths),
                       SelectorOption::make(noIdea)}
{
    const double bodyFontSize = 15;
    const QColor red = NamedColors::curtainRed();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(OnboardingLabels::heading(QStringLiteral("So, when are "), QStringLiteral("you speaking?"), red));
    column->addSpacing(4);
    column->addWidget(OnboardingLabels::body(
        QStringLiteral("If you have something coming up, we’ll help you prepare at the right moment."), bodyFontSize));
    column->addSpacing(6 + 4);
    m_when = OnboardingLabels::body(QString(), bodyFontSize, QFont::Medium);
    m_when->setObjectName(QStringLiteral("whenLabel"));
    column->addWidget(m_when);
    column->addSpacing(4);

    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(0);
    m_mode = new SegmentedControl({QStringLiteral("I have a date"), QStringLiteral("Not sure yet")});
    m_mode->setObjectName(QStringLiteral("dateModePicker"));
    m_mode->setTint(red);
    m_mode->setMaximumWidth(200);
    dateRow->addWidget(m_mode);
    dateRow->addStretch(1);
    m_date = new QDateEdit;
    m_date->setObjectName(QStringLiteral("talkDate"));
    m_date->setAccessibleName(QStringLiteral("Select Date"));
    m_date->setCalendarPopup(true);
    m_date->setMinimumWidth(140);
    // The field starts on today, which is also the earliest day it accepts.
    m_date->setDate(m_clock().date());
    m_date->setMinimumDate(m_clock().date());
    dateRow->addWidget(m_date);
    m_rough = new SelectorView(QString(), QStringLiteral("Select"), std::nullopt, m_notSureOptions);
    m_rough->setObjectName(QStringLiteral("roughTimeMenu"));
    m_rough->menuButton()->setFixedWidth(180);
    dateRow->addWidget(m_rough);
    column->addLayout(dateRow);
    column->addSpacing(4 + 4);
    column->addWidget(OnboardingLabels::body(QStringLiteral("What is it about?"), bodyFontSize, QFont::Medium));
    column->addSpacing(4);
    m_topic = new SingleLineTextField(QString(), QStringLiteral("A pitch, a class, a talk…"),
                                      QStringLiteral("rectangle.fill.on.rectangle.angled.fill"));
    m_topic->setObjectName(QStringLiteral("topicField"));
    column->addWidget(m_topic);
    column->addSpacing(12);
    m_validation = OnboardingLabels::body(QString(), bodyFontSize - 2);
    m_validation->setObjectName(QStringLiteral("validationMessage"));
    QPalette red2 = m_validation->palette();
    red2.setColor(QPalette::WindowText, NamedColors::red());
    m_validation->setPalette(red2);
    // Hidden explicitly, because showsValidationError() reads this hidden state.
    m_validation->hide();
    column->addWidget(m_validation);

    StageView::Setup setup;
    setup.buttonIcon = QStringLiteral("checkmark");
    setup.buttonColor = red;
    // save() is a coroutine, so the click starts it through spawn() instead of calling it as a
    // plain function.
    setup.buttonAction = [this] {
        ErrorBoundary::spawn(this, QStringLiteral("Save reminder"), [this] { return save(); });
    };
    setup.hasSecondaryButton = true;
    setup.secondaryButtonIcon = QStringLiteral("chevron.forward.2");
    setup.secondaryButtonText = QStringLiteral("Just exploring");
    // Ends the step without checking the topic or asking for a reminder.
    setup.secondaryButtonAction = [this] {
        if (m_onComplete)
            m_onComplete();
    };
    m_stage = new StageView(std::move(setup), content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);

    connect(m_mode, &SegmentedControl::currentIndexChanged, this, [this](int index) { setUserKnowsDate(index == 0); });
    connect(m_rough, &SelectorView::selectedValueChanged, this, [this](const QString& value) {
        m_selectedUnsureOption = value;
        m_rough->setSelectedValue(value);
    });
    // Needs every widget above, the stage included, so it comes last.
    refresh();
}

QString UpcomingPresentationView::topic() const
{
    return m_topic->text();
}

void UpcomingPresentationView::setUserKnowsDate(bool knows)
{
    // The flag changes before refresh() sets the picker's index, so a signal sent back by the
    // picker finds the same value and stops here.
    if (knows == m_userKnowsDate)
        return;
    m_userKnowsDate = knows;
    refresh();
}

QDate UpcomingPresentationView::upcomingPresentationDate() const
{
    return m_date->date();
}

bool UpcomingPresentationView::showsValidationError() const
{
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the window is not on screen.
    return !m_validation->isHidden();
}

QString UpcomingPresentationView::validationMessage() const
{
    return m_validation->text();
}

// Can be called at any time after construction and changes no flag. Moving the minimum up to today
// also moves a chosen day that has passed, for instance when the form stays open over midnight.
void UpcomingPresentationView::refresh()
{
    m_mode->setCurrentIndex(m_userKnowsDate ? 0 : 1);
    m_when->setText(m_userKnowsDate ? QStringLiteral("When is it?") : QStringLiteral("When roughly?"));
    // The earliest day is today as the row is shown again.
    m_date->setMinimumDate(m_clock().date());
    m_date->setVisible(m_userKnowsDate);
    m_rough->setVisible(!m_userKnowsDate);
    m_stage->setButtonText(m_isScheduling ? QStringLiteral("Setting Reminder...") : QStringLiteral("Save & remind me"));
    // While a reminder is being set the primary button waits; "Just exploring" stays.
    m_stage->primaryButton()->setEnabled(!m_isScheduling);
}

void UpcomingPresentationView::showValidation(const QString& message)
{
    m_validation->setText(message);
    m_validation->show();
}

// Runs without a break up to the co_await, so the checks and the raised flag take effect before
// other events are handled.
QCoro::Task<> UpcomingPresentationView::save()
{
    // A second call during the wait would ask for a second reminder. The disabled button does not
    // cover direct calls.
    if (m_isScheduling)
        co_return;
    // Spaces alone count as no topic, and the reminder gets the trimmed text, unlike topic(),
    // which returns it as typed.
    const QString topic = m_topic->text().trimmed();
    if (topic.isEmpty()) {
        showValidation(QStringLiteral("Please enter a topic for your presentation"));
        co_return;
    }
    if (text::graphemeCount(topic) > topicLimit) {
        showValidation(QStringLiteral("Topic must be less than 250 characters"));
        co_return;
    }
    // Clears a message left by an earlier attempt, now that the topic has passed.
    m_validation->hide();
    m_isScheduling = true;
    refresh();
    // Date and topic are taken before the wait, so edits made meanwhile do not alter this request.
    // The date is empty when no rough time gives one.
    const QString date = m_userKnowsDate ? m_date->date().toString(Qt::ISODate)
                                         : roughDate(m_selectedUnsureOption, m_clock().date());
    QPointer<UpcomingPresentationView> self(this);
    auto scheduling = RemindersManager::shared().scheduleReminder(date, topic);
    const bool scheduled = co_await std::move(scheduling);
    // With the view gone its members are gone too, so neither the flag nor the callback may be
    // touched.
    if (!self)
        co_return;
    // Lowered for both outcomes, so that after a failure the button works again and the form can
    // be sent once more.
    m_isScheduling = false;
    refresh();
    if (scheduled) {
        // Kept as the last act, because the callback may take this view down.
        if (m_onComplete)
            m_onComplete();
    } else {
        showValidation(QStringLiteral("Failed to schedule reminder. Please try again."));
    }
}

} // namespace ovrin
