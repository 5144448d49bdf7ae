/*
 * Offers a short list of talk topics and turns the chosen one into prefilled values for a new
 * presentation. The rows come from topics(), used for the first display, for status changes and
 * again when a choice is acted on. A row is known by its index alone, so the order in topics() and
 * in fixedTopics must agree. Trying a topic fills the prefill, opens the window and then
 * dismisses; skipping clears the prefill and dismisses.
 */
#include "onboarding/GetStartedTopicView.h"

#include "app/WindowService.h"
#include "backend/RemindersManager.h"
#include "create/CreatePrefillManager.h"

#include <QVBoxLayout>

namespace ovrin {

namespace {

// The reminder's topic while the status has one (an empty text counts).
std::optional<QString> upcomingTopic(const RemindersManager& reminders)
{
    const auto& status = reminders.statusResponse();
    if (!status)
        return std::nullopt;
    return status->topic;
}

// The prefill values that differ between the fixed rows; tryIt sets the group size, age group and
// duration alike for them.
struct FixedTopic {
    QList<PresentationPurpose> purposes;
    Audience::MainRole role;
    Audience::KnowledgeLevel knowledge;
    Audience::MainMotivation motivation;
};

// In the order of the fixed rows in topics(): index 1, "Tell a short story", gets entertain and
// motivate. Moving a row in one list means moving it in the other.
const FixedTopic fixedTopics[] = {
    {{PresentationPurpose::educate, PresentationPurpose::entertain}, Audience::MainRole::mixedOther,
     Audience::KnowledgeLevel::basic, Audience::MainMotivation::beEntertained},
    {{PresentationPurpose::entertain, PresentationPurpose::motivate}, Audience::MainRole::practicioners,
     Audience::KnowledgeLevel::mixed, Audience::MainMotivation::learnSkills},
    {{PresentationPurpose::educate, PresentationPurpose::persuade}, Audience::MainRole::supportersAdvocates,
     Audience::KnowledgeLevel::advanced, Audience::MainMotivation::solveProblem},
};

} // namespace

QList<BulletPointsView::BulletPoint> GetStartedTopicView::topics(const RemindersManager& reminders)
{
    QList<BulletPointsView::BulletPoint> list{
        {QStringLiteral("Explain something complex"), QStringLiteral("to someone who doesn't care"), QStringLiteral("brain.fill")},
        {QStringLiteral("Tell a short story"), QStringLiteral("with a point that sticks"), QStringLiteral("scroll.fill")},
        {QStringLiteral("Convince someone"), QStringLiteral("of something they probably disagree with"),
         QStringLiteral("figure.fencing")},
    };
    // Appended last, so the fixed rows keep indices 0 to 2 whether or not there is a talk; tryIt
    // also relies on this place to recognise it.
    if (const auto topic = upcomingTopic(reminders))
        list.append({QStringLiteral("Your upcoming talk"), *topic, QStringLiteral("music.microphone")});
    return list;
}

GetStartedTopicView::GetStartedTopicView(std::function<void()> dismiss, QWidget* parent) : QWidget(parent)
    , m_dismiss(std::move(dismiss))
{
    RemindersManager& reminders = RemindersManager::shared();
    BulletPointsView::Setup setup;
    setup.title = QStringLiteral("How do I start?");
    setup.subtitle = QStringLiteral("Pick a topic and start creating in minutes. You can always explore later.");
    setup.bulletPoints = topics(reminders);
    setup.allowsSelection = true;
    setup.actionTitle = QStringLiteral("Try it");
    setup.onAction = [this](std::optional<int> index) { tryIt(index); };
    setup.secondaryActionTitle = QStringLiteral("Skip");
    setup.onSecondaryAction = [this] { skip(); };
    setup.bodyTextFontSize = 15;
    m_list = new BulletPointsView(std::move(setup));
    m_list->setObjectName(QStringLiteral("getStartedTopics"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // With this view as the context, the connection ends when the view is destroyed. The rows are
    // rebuilt whole, so the upcoming talk appears or goes with the status.
    connect(&reminders, &RemindersManager::statusResponseChanged, this,
            [this, &reminders] { m_list->setBulletPoints(topics(reminders)); });
}

// Without an index nothing is prefilled, but the window is still opened and the view dismissed.
void GetStartedTopicView::tryIt(std::optional<int> index)
{
    RemindersManager& reminders = RemindersManager::shared();
    // Rebuilt from the current status, which may have changed since the rows were shown: if the
    // upcoming talk is gone, its index 3 fails the check against a size of 3.
    const QList<BulletPointsView::BulletPoint> list = topics(reminders);
    // A choice that is no longer listed does nothing.
    if (index && (*index < 0 || *index >= list.size()))
        return;
    if (index) {
        CreatePrefillManager& prefill = CreatePrefillManager::shared();
        const std::optional<QString> upcoming = upcomingTopic(reminders);
        // Both tests are needed. With a talk the list has 4 rows and index 3 is the last; without
        // one, index 2 is the last but is a fixed topic.
        if (upcoming && list.size() == *index + 1) {
            // The subtitle holds the reminder's topic, which becomes the title. Duration, purposes
            // and audience are not set for this row.
            prefill.setTitle(list[*index].subtitle);
        } else {
            prefill.setDuration(PresentationDuration::fifteenMinutes);
            // Keeps the lookup inside the table; a row beyond it would get only the duration.
            if (*index < int(std::size(fixedTopics))) {
                const FixedTopic& topic = fixedTopics[*index];
                prefill.setPurposes(topic.purposes);
                Audience audience;
                audience.groupSize = Audience::GroupSize::medium;
                audience.mainRole = topic.role;
                audience.ageGroup = Audience::AgeGroup::_25to34;
                audience.knowledgeLevel = topic.knowledge;
                audience.mainMotivation = topic.motivation;
                prefill.setAudience(audience);
            }
        }
    }
    // Comes after the prefill, so the values are in place when the window is asked for. Without a
    // window service the view is still dismissed.
    if (WindowService* windows = WindowService::shared())
        windows->showNewPresentationWindow();
    // Calling an empty std::function throws, hence the test.
    if (m_dismiss)
        m_dismiss();
}

void GetStartedTopicView::skip()
{
    // Drops whatever was prefilled before, whereas trying without a choice leaves it as it is.
    CreatePrefillManager::shared().clear();
    if (m_dismiss)
        m_dismiss();
}

} // namespace ovrin
