#pragma once

#include "onboarding/BulletPointsView.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace ovrin {

class RemindersManager;

// "How do I start?": three kinds of talk, plus the user's own upcoming talk while the
// reminders know one; "Try it" turns the choice into the new-presentation wizard's prefill and
// opens the wizard, "Skip" clears the prefill. The rows follow the reminders' status in place.
class GetStartedTopicView : public QWidget {
    Q_OBJECT

public:
    explicit GetStartedTopicView(std::function<void()> dismiss, QWidget* parent = nullptr);

    // The topics as the reminders' status lists them now.
    static QList<BulletPointsView::BulletPoint> topics(const RemindersManager& reminders);

    std::optional<int> selectedTopicIndex() const { return m_list->selectedIndex(); }
    BulletPointsView* list() const { return m_list; }

    void tryIt(std::optional<int> index);
    void skip();

private:
    std::function<void()> m_dismiss;
    BulletPointsView* m_list;
};

} // namespace ovrin
