#pragma once

#include "backend/AnalyticsRecords.h"

#include <QObject>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ovrin {

// The usage statistics of the signed-in account as the backend reports them, loaded once
// when first shown and again on request. Observers hear of a value only when it changes.
class AnalyticsStatsDebugViewModel : public QObject {
    Q_OBJECT

public:
    explicit AnalyticsStatsDebugViewModel(QObject* parent = nullptr);

    const std::optional<AnalyticsStatsResponse>& stats() const { return m_stats; }
    bool isLoading() const { return m_isLoading; }
    // The last failure's text; not shown.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& lastRefreshText() const { return m_lastRefreshText; }
    bool hasLoaded() const { return m_hasLoaded; }

    // Fetches once; a failure keeps what was shown.
    QCoro::Task<void> refresh();
    // The first time only: a failed first load is not repeated by itself.
    QCoro::Task<void> loadIfNeeded();

    // The date and time of a refresh in the user's locale.
    static QString formatted(const QDateTime& time);

Q_SIGNALS:
    void statsChanged();
    void isLoadingChanged(bool loading);
    void errorMessageChanged();
    void lastRefreshTextChanged();
    void hasLoadedChanged(bool loaded);

private:
    void setStats(std::optional<AnalyticsStatsResponse> stats);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    void setLastRefreshText(std::optional<QString> text);

    std::optional<AnalyticsStatsResponse> m_stats;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_lastRefreshText;
    bool m_hasLoaded = false;
};

// The statistics page of the Debug tab: the token counts, the weekly limit and the last
// refresh, with a Refresh button and a spinner while a load runs.
class AnalyticsStatsDebugView : public QWidget {
    Q_OBJECT

public:
    explicit AnalyticsStatsDebugView(QWidget* parent = nullptr);

    AnalyticsStatsDebugViewModel& viewModel() const { return *m_viewModel; }
    QLabel* tokensInValue() const { return m_tokensIn; }
    QLabel* tokensOutValue() const { return m_tokensOut; }
    QLabel* weeklyLimitValue() const { return m_weeklyLimit; }
    QLabel* lastRefreshValue() const { return m_lastRefresh; }
    QProgressBar* spinner() const { return m_spinner; }
    QPushButton* refreshButton() const { return m_refresh; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showValues();

    AnalyticsStatsDebugViewModel* m_viewModel;
    QLabel* m_tokensIn;
    QLabel* m_tokensOut;
    QLabel* m_weeklyLimit;
    QLabel* m_lastRefresh;
    QProgressBar* m_spinner;
    QPushButton* m_refresh;
};

} // namespace ovrin
