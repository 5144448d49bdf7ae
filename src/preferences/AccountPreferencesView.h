#pragma once

#include "preferences/AccountSource.h"
#include "ui/BadgeConfiguration.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QRandomGenerator;

namespace ovrin {

class OvrinBadgeCard;

// The Account tab: the membership badge with a title drawn at random each time the tab comes
// on screen (and by Shuffle), who is signed in, and signing out.
class AccountPreferencesView : public QWidget {
    Q_OBJECT

public:
    AccountPreferencesView(double memberCardWidth, QStringList titles, AccountSource account = AccountSource::shared(),
                           QWidget* parent = nullptr);

    // Draws from this source instead of the system's (tests seed their own).
    void setRandomGenerator(QRandomGenerator* random) { m_random = random; }
    // The time shown as the activation date when there is no user.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    QString badgeTitle() const { return m_badgeTitle; }
    // A title from the list, the current one not excluded.
    void shuffle();
    // Reads the account again and rebuilds the badge.
    void refresh();
    BadgeConfiguration badgeConfiguration() const;

    static constexpr auto badgeID = "#OVRN-0000-0001";
    static constexpr auto datePattern = "dd MMM yyyy";

    OvrinBadgeCard* badge() const { return m_badge; }
    QLabel* accountValue() const { return m_account; }
    QLabel* authorshipValue() const { return m_authorship; }
    QLabel* badgeTitleValue() const { return m_title; }
    QAbstractButton* shuffleButton() const { return m_shuffle; }
    QList<QAbstractButton*> editButtons() const { return m_edits; }
    QPushButton* signOutButton() const { return m_signOut; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void signOut();

    double m_cardWidth;
    QStringList m_titles;
    AccountSource m_source;
    QRandomGenerator* m_random;
    std::function<QDateTime()> m_clock;
    QString m_badgeTitle;
    OvrinBadgeCard* m_badge;
    QLabel* m_account;
    QLabel* m_authorship;
    QLabel* m_title;
    QAbstractButton* m_shuffle;
    QList<QAbstractButton*> m_edits;
    QPushButton* m_signOut;
};

} // namespace ovrin
