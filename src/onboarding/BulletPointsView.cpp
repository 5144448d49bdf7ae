/*
 * Builds a heading, a scrolling list of rows and one or two buttons, and keeps rows, choice and
 * button state in step. Rows are known by their position, which ties together the row list, the
 * set of revealed indices and the reveal timers. Clicks and outside calls both change the choice
 * through setSelectedIndex(), which repaints the rows and then emits the signal. Each showing
 * starts a fresh set of timers that reveal the rows in turn.
 */
#include "onboarding/BulletPointsView.h"

#include "onboarding/BulletRow.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"
#include "ui/SoftScrollView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace ovrin {

BulletPointsView::BulletPointsView(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(20, 20, 20, 20);

    auto* heading = new QLabel(m_setup.title);
    heading->setObjectName(QStringLiteral("bulletPointsTitle"));
    heading->setFont(SystemFont::font(18, QFont::Bold));
    heading->setWordWrap(true);
    layout->addWidget(heading);

    auto* subheading = new QLabel(m_setup.subtitle);
    subheading->setObjectName(QStringLiteral("bulletPointsSubtitle"));
    subheading->setFont(SystemFont::font(m_setup.bodyTextFontSize));
    subheading->setWordWrap(true);
    QPalette grey = subheading->palette();
    grey.setColor(QPalette::WindowText, NamedColors::gray());
    subheading->setPalette(grey);
    layout->addWidget(subheading);
    layout->addSpacing(8);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bulletPointsList"));
    SoftScrollView::applyLook(scroll, {.transparent = true});
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    m_rowLayout = new QVBoxLayout(list);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(8);
    // The stretch stays last, because rows are inserted at their own index in front of it; it
    // takes the spare height and keeps a short list at the top.
    m_rowLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The second button needs both a title and an action. With either missing it is not made, and
    // secondaryButton() returns null.
    if (m_setup.secondaryActionTitle && m_setup.onSecondaryAction) {
        m_secondary = new QPushButton(*m_setup.secondaryActionTitle);
        m_secondary->setObjectName(QStringLiteral("bulletPointsSecondary"));
        ButtonStyles::apply(m_secondary, ButtonStyles::Kind::glass, ButtonStyles::Size::large);
        connect(m_secondary, &QPushButton::clicked, this, [this] { m_setup.onSecondaryAction(); });
        buttons->addWidget(m_secondary);
    }
    m_primary = new QPushButton(m_setup.actionTitle);
    m_primary->setObjectName(QStringLiteral("bulletPointsPrimary"));
    ButtonStyles::apply(m_primary, ButtonStyles::Kind::glassProminent, ButtonStyles::Size::large,
                        NamedColors::accentColor());
    m_primary->setDefault(true);
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_setup.onAction)
            m_setup.onAction(m_selectedIndex);
    });
    buttons->addWidget(m_primary);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // The rows come last because rebuildRows() uses the row layout and, through updateSelection(),
    // the primary button.
    rebuildRows();
    updateSelection();
}

void BulletPointsView::setBulletPoints(const QList<BulletPoint>& points)
{
    if (points == m_setup.bulletPoints)
        return;
    m_setup.bulletPoints = points;
    rebuildRows();
}

void BulletPointsView::rebuildRows()
{
    // Rows are keyed by index: existing ones take their new content, extra ones go.
    const QList<BulletPoint>& points = m_setup.bulletPoints;
    while (m_rows.size() > points.size()) {
        delete m_rows.takeLast();
        // After takeLast() the size equals the index just removed: three rows become two, so index
        // 2 is forgotten. A row added there later then starts out unrevealed.
        m_visibleIndices.remove(int(m_rows.size()));
    }
    for (int i = 0; i < points.size(); ++i) {
        const BulletPoint& point = points[i];
        if (i < m_rows.size()) {
            // Reusing the row keeps its reveal progress, so changed text does not fade in again.
            m_rows[i]->setContent(point.title, point.subtitle, point.systemIcon);
            continue;
        }
        auto* row = new BulletRow(point.title, point.subtitle, point.systemIcon, m_setup.bodyTextFontSize,
                                  m_setup.allowsSelection);
        row->setObjectName(QStringLiteral("bulletRow%1").arg(i));
        // The captured index stays right because rows are added and removed only at the end.
        connect(row, &BulletRow::clicked, this, [this, i] { rowClicked(i); });
        m_rowLayout->insertWidget(i, row);
        m_rows.append(row);
        // A row that arrives after the list is on screen is revealed at once.
        if (isVisible())
            reveal(i);
    }
    // A choice that no longer names a row is dropped, so no action runs on it.
    if (m_selectedIndex && *m_selectedIndex >= int(m_rows.size()))
        setSelectedIndex(std::nullopt);
    updateSelection();
}

// The signal goes out for calls from outside as well as for clicks. The equality check ends the
// loop that would arise when a listener hands the reported index straight back.
void BulletPointsView::setSelectedIndex(std::optional<int> index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    updateSelection();
    Q_EMIT selectedIndexChanged(m_selectedIndex);
}

void BulletPointsView::rowClicked(int index)
{
    if (!m_setup.allowsSelection)
        return;
    // Clicking the chosen row clears the choice: with 2 chosen, a click on 2 gives none and a
    // click on 0 gives 0.
    setSelectedIndex(m_selectedIndex == index ? std::nullopt : std::optional<int>(index));
}

void BulletPointsView::updateSelection()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelected(m_selectedIndex == i);
    // A read-only list can be confirmed at any time; a choice list only once a row is chosen.
    m_primary->setEnabled(!m_setup.allowsSelection || m_selectedIndex.has_value());
}

void BulletPointsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Row i starts to appear i x 0.6 s after the list comes on screen; rows already shown
    // are not affected by a second showing.
    qDeleteAll(m_revealTimers);
    // The timers have just been deleted, which also cancels reveals still pending, so their
    // pointers must go before anything reads the list.
    m_revealTimers.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, i] { reveal(i); });
        // The delay is in milliseconds: row 0 starts at 0, row 1 at 600 and row 2 at 1200.
        timer->start(int(i * revealInterval * 1000));
        m_revealTimers.append(timer);
    }
}

// A timer keeps its interval after firing, so the schedule stays readable once the rows have
// appeared. It is empty before the first showing, and rows added afterwards are not in it.
QList<int> BulletPointsView::revealSchedule() const
{
    QList<int> schedule;
    for (const QTimer* timer : m_revealTimers)
        schedule.append(timer->interval());
    return schedule;
}

void BulletPointsView::reveal(int index)
{
    // The list may have shrunk since the timer was started, so its index can lie past the end.
    if (index >= m_rows.size())
        return;
    m_visibleIndices.insert(index);
    m_rows[index]->reveal(revealDuration);
}

} // namespace ovrin
