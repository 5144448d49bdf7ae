#pragma once

#include "preferences/FeedbackItem.h"

#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace ovrin {

class SegmentedControl;

// The Feedback tab: the board of feature requests and bug reports with their progress (one
// list per segment), an item's description in an alert when it is picked, and a mail link
// for new feedback.
class FeedbackPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit FeedbackPreferencesView(QWidget* parent = nullptr);

    FeedbackType selectedCategory() const { return m_category; }
    void setSelectedCategory(FeedbackType category);
    const std::optional<FeedbackItem>& selectedFeedbackItem() const { return m_selected; }
    // Picking an item opens its alert; clearing the pick closes it; moving the pick from one
    // item to another changes nothing else.
    void setSelectedFeedbackItem(const std::optional<FeedbackItem>& item);
    bool itemAlertPresented() const { return m_itemAlertPresented; }
    // The items listed now, in board order.
    QList<FeedbackItem> listedItems() const;

    SegmentedControl* categorySwitch() const { return m_segments; }
    QListWidget* list() const { return m_list; }
    QPushButton* newButton() const { return m_new; }
    // The status symbol and label of a listed row.
    QLabel* statusSymbol(int row) const;
    QLabel* statusLabel(int row) const;

    // Starts a mail to the maker with the fixed subject and body.
    void newFeedback();

    static const QString newSubject;
    static const QString newBody;

Q_SIGNALS:
    void itemAlertPresentedChanged(bool presented);

private:
    void fillList();
    void applyStatusColours();
    void setItemAlertPresented(bool presented);
    void showItemAlert();

    QList<FeedbackItem> m_items;
    FeedbackType m_category = FeedbackType::features;
    std::optional<FeedbackItem> m_selected;
    bool m_itemAlertPresented = false;
    SegmentedControl* m_segments;
    QListWidget* m_list;
    QPushButton* m_new;
};

} // namespace ovrin
