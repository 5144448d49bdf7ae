#pragma once

#include "ui/BadgeConfiguration.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

namespace ovrin {

class OnboardingViewModel;
class OvrinBadgeCard;

// The badge step: the member's badge card with a title drawn at random each time the step
// comes on screen, and a bar with Share and Continue. Continue leads on to the upcoming-talk
// step while no reminder is known, and ends onboarding when one is. The reminders' status is
// fetched each time the step is shown; a fetch that ends after the step is gone changes nothing.
class MembershipBadgeView : public QWidget {
    Q_OBJECT

public:
    // A uniform index below `count` (count > 0).
    using RandomIndex = std::function<int(int count)>;

    MembershipBadgeView(OnboardingViewModel* viewModel, std::function<void()> onComplete, double bodyFontSize,
                        double memberCardWidth, QStringList titles, RandomIndex random = {}, QWidget* parent = nullptr);

    // The card's configuration for a name, a title and the day the account was made (today's date
    // while the backend has not said), written as the Account tab writes it.
    static BadgeConfiguration configuration(const QString& userName, const QString& title, double cardWidth,
                                            const QDateTime& accountCreated = {});

    OvrinBadgeCard* card() const { return m_card; }
    QPushButton* shareButton() const { return m_share; }
    QPushButton* continueButton() const { return m_continue; }
    static constexpr double lanyardHeight = 80;
    static constexpr double cardTop = 120;
    // The least the card scales to in a window too short for it.
    static constexpr double minimumCardScale = 0.5;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildCard();
    void placeCard();
    void continuePressed();

    OnboardingViewModel* m_viewModel;
    std::function<void()> m_onComplete;
    double m_cardWidth;
    QStringList m_titles;
    RandomIndex m_random;
    OvrinBadgeCard* m_card;
    QPushButton* m_share;
    QPushButton* m_continue;
    QWidget* m_bar;
};

} // namespace ovrin
