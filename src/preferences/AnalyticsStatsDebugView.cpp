/*
 * Loads the account's usage statistics through the shared AnalyticsManager and shows them in a
 * small panel. The view starts the model's coroutines, on its show events and on each press of
 * Refresh. The model stores what comes back through setters that signal only on a real change, and
 * the view answers the statistics, time and loading signals by redrawing every value from the
 * model. A failure ends up as text in the model, which this view does not read.
 */
#include "preferences/AnalyticsStatsDebugView.h"

#include "backend/AnalyticsManager.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovrin {

AnalyticsStatsDebugViewModel::AnalyticsStatsDebugViewModel(QObject* parent) : QObject(parent) {}

QString AnalyticsStatsDebugViewModel::formatted(const QDateTime& time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

QCoro::Task<void> AnalyticsStatsDebugViewModel::refresh()
{
    // The view may be destroyed while the fetch is suspended, and the model, its child, goes with
    // it. The guarded pointer lives in the coroutine frame, so it can still be tested after the
    // await, before a member is touched.
    QPointer<AnalyticsStatsDebugViewModel> self(this);
    setLoading(true);
    // Cleared before the fetch, so that a successful retry does not leave the text of an earlier
    // failure behind.
    setErrorMessage(std::nullopt);
    try {
        auto fetching = AnalyticsManager::shared().fetchStats();
        const AnalyticsStatsResponse stats = co_await std::move(fetching);
        if (!self)
            co_return;
        // Statistics and time are written only on this path. After a failure the panel keeps its
        // former numbers together with the time that belongs to them.
        setStats(stats);
        setLastRefreshText(formatted(QDateTime::currentDateTime()));
    } catch (const std::exception& failure) {
        // The await can also end by throwing after the model has gone, so the failure path needs
        // the same test before it stores anything.
        if (!self)
            co_return;
        // The program's own Error type supplies its message; for other standard exceptions the
        // what() text is read as UTF-8.
        const auto* error = dynamic_cast<const Error*>(&failure);
        setErrorMessage(error ? error->message() : QString::fromUtf8(failure.what()));
    }
    // Both success and a caught failure come through here, so the spinner is also hidden after an
    // error.
    setLoading(false);
}

QCoro::Task<void> AnalyticsStatsDebugViewModel::loadIfNeeded()
{
    if (m_hasLoaded)
        co_return;
    // Set before the load starts, not after it ends: a second show event during the first fetch
    // then finds the flag set and returns without another request.
    m_hasLoaded = true;
    Q_EMIT hasLoadedChanged(true);
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

void AnalyticsStatsDebugViewModel::setStats(std::optional<AnalyticsStatsResponse> stats)
{
    // A fetch that returns equal numbers emits nothing here; only the refresh time may still
    // change.
    if (stats == m_stats)
        return;
    m_stats = std::move(stats);
    Q_EMIT statsChanged();
}

void AnalyticsStatsDebugViewModel::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged(loading);
}

void AnalyticsStatsDebugViewModel::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

void AnalyticsStatsDebugViewModel::setLastRefreshText(std::optional<QString> text)
{
    if (text == m_lastRefreshText)
        return;
    m_lastRefreshText = std::move(text);
    Q_EMIT lastRefreshTextChanged();
}

namespace {

// Appends a row to the column and returns its value label, left empty for showValues to fill. The
// labels start without a parent; adding the row to a column already installed on the box gives
// them one.
QLabel* valueRow(QVBoxLayout* column, const QString& label, const char* name)
{
    auto* title = new QLabel(label);
    QPalette secondary = title->palette();
    secondary.setColor(QPalette::WindowText, NamedColors::secondaryLabel());
    title->setPalette(secondary);
    auto* value = new QLabel;
    value->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout;
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(value);
    column->addLayout(row);
    return value;
}

} // namespace

AnalyticsStatsDebugView::AnalyticsStatsDebugView(QWidget* parent)
    : QWidget(parent)
    , m_viewModel(new AnalyticsStatsDebugViewModel(this))
{
    setObjectName(QStringLiteral("analyticsStats"));
    auto* box = new QGroupBox;
    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);
    column->setContentsMargins(10, 8, 10, 8);
    auto* heading = new QLabel(tr("Analytics Stats"));
    heading->setFont(SystemFont::font(SystemFont::Style::headline));
    m_spinner = new QProgressBar;
    m_spinner->setObjectName(QStringLiteral("statsSpinner"));
    // An empty range, 0 to 0, turns the bar into a busy indicator, as the length of a fetch is not
    // known.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(48, 8);
    m_refresh = new QPushButton(tr("Refresh"));
    m_refresh->setObjectName(QStringLiteral("refreshStatsButton"));
    ButtonStyles::apply(m_refresh, ButtonStyles::Kind::bordered, ButtonStyles::Size::small);
    auto* header = new QHBoxLayout;
    header->addWidget(heading);
    header->addStretch(1);
    header->addWidget(m_spinner);
    header->addWidget(m_refresh);
    column->addLayout(header);
    m_tokensIn = valueRow(column, tr("Tokens In"), "tokensInValue");
    m_tokensOut = valueRow(column, tr("Tokens Out"), "tokensOutValue");
    m_weeklyLimit = valueRow(column, tr("Weekly Limit Reached"), "weeklyLimitValue");
    m_lastRefresh = valueRow(column, tr("Last Refresh"), "lastRefreshValue");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    // Never disabled: a second press while one runs starts a second request.
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        QPointer<AnalyticsStatsDebugViewModel> model(m_viewModel);
        ErrorBoundary::spawn(m_viewModel, QStringLiteral("Refresh statistics"), [model]() -> QCoro::Task<> {
            if (!model)
                co_return;
            auto refreshing = model->refresh();
            co_await std::move(refreshing);
        });
    });
    // These two signals share one pointer type because neither has arguments, so one loop can
    // connect both. isLoadingChanged carries a bool and needs its own connect.
    for (auto signal : {&AnalyticsStatsDebugViewModel::statsChanged, &AnalyticsStatsDebugViewModel::lastRefreshTextChanged})
        connect(m_viewModel, signal, this, &AnalyticsStatsDebugView::showValues);
    connect(m_viewModel, &AnalyticsStatsDebugViewModel::isLoadingChanged, this, &AnalyticsStatsDebugView::showValues);
    // No signal has been sent yet, so this call puts in the starting texts and hides the spinner.
    showValues();
}

void AnalyticsStatsDebugView::showEvent(QShowEvent* event)
{
    // Show events arrive each time the page becomes visible; loadIfNeeded turns the later ones
    // into nothing.
    QWidget::showEvent(event);
    QPointer<AnalyticsStatsDebugViewModel> model(m_viewModel);
    ErrorBoundary::spawn(m_viewModel, QStringLiteral("Load statistics"), [model]() -> QCoro::Task<> {
        if (!model)
            co_return;
        auto loading = model->loadIfNeeded();
        co_await std::move(loading);
    });
}

void AnalyticsStatsDebugView::showValues()
{
    const QLocale locale;
    const std::optional<AnalyticsStatsResponse>& stats = m_viewModel->stats();
    const QString none = QStringLiteral("-");
    // A dash means that no fetch has succeeded yet, which keeps it apart from a real count of
    // zero.
    m_tokensIn->setText(stats ? locale.toString(stats->tokensIn) : none);
    m_tokensOut->setText(stats ? locale.toString(stats->tokensOut) : none);
    m_weeklyLimit->setText(stats ? (stats->weeklyLimitReached ? tr("Yes") : tr("No")) : none);
    m_lastRefresh->setText(m_viewModel->lastRefreshText().value_or(tr("Not loaded")));
    m_spinner->setVisible(m_viewModel->isLoading());
}

} // namespace ovrin
