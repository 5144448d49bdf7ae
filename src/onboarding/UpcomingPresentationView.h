#pragma once

#include "ui/SelectorOption.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;

namespace ovrin {

class OnboardingViewModel;
class SegmentedControl;
class SelectorView;
class SingleLineTextField;
class StageView;

// The last step: when the next talk is (a day, or a rough time) and what it is about. "Save &
// remind me" schedules a preparation reminder, then ends onboarding; "Just exploring" ends it
// at once. The form lives in the view. Dates go out as Gregorian "yyyy-MM-dd", whatever the
// user's calendar.
class UpcomingPresentationView : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    UpcomingPresentationView(OnboardingViewModel* viewModel, std::function<void()> onComplete, Clock clock = {},
                             QWidget* parent = nullptr);

    // The reminder's date text for a rough time chosen on `today`; empty for none or
    // "No idea at all".
    static QString roughDate(const std::optional<QString>& option, const QDate& today);
    static constexpr int topicLimit = 250;

    // The form, as typed.
    QString topic() const;
    bool userKnowsDate() const { return m_userKnowsDate; }
    void setUserKnowsDate(bool knows);
    QDate upcomingPresentationDate() const;
    std::optional<QString> selectedUnsureOption() const { return m_selectedUnsureOption; }
    bool isScheduling() const { return m_isScheduling; }
    bool showsValidationError() const;
    QString validationMessage() const;

    StageView* stage() const { return m_stage; }
    SingleLineTextField* topicField() const { return m_topic; }
    SegmentedControl* modePicker() const { return m_mode; }
    QDateEdit* datePicker() const { return m_date; }
    SelectorView* roughTimeMenu() const { return m_rough; }
    QLabel* whenLabel() const { return m_when; }
    QList<SelectorOption> notSureOptions() const { return m_notSureOptions; }

    // Save & remind me (the primary button).
    QCoro::Task<> save();

private:
    void refresh();
    void showValidation(const QString& message);

    OnboardingViewModel* m_viewModel;
    std::function<void()> m_onComplete;
    Clock m_clock;
    bool m_userKnowsDate = true;
    std::optional<QString> m_selectedUnsureOption;
    bool m_isScheduling = false;
    QList<SelectorOption> m_notSureOptions;
    StageView* m_stage;
    SingleLineTextField* m_topic;
    SegmentedControl* m_mode;
    QDateEdit* m_date;
    SelectorView* m_rough;
    QLabel* m_when;
    QLabel* m_validation;
};

} // namespace ovrin
