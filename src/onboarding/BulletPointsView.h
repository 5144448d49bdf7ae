#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace ovrin {

class BulletRow;

// The layout of the editor tip sheets and the topic picker: a bold heading, a grey
// subheading, a scrolling list of rows (symbol, bold title, grey subtitle) that fade in and
// rise one after another, and the action buttons at the bottom right. The list is read-only
// or single-choice; the choice belongs to the caller (setSelectedIndex shows it, a click
// reports it through selectedIndexChanged).
class BulletPointsView : public QWidget {
    Q_OBJECT

public:
    struct BulletPoint {
        QString title;
        QString subtitle;
        QString systemIcon;
        friend bool operator==(const BulletPoint&, const BulletPoint&) = default;
    };

    struct Setup {
        QString title;
        QString subtitle;
        QList<BulletPoint> bulletPoints;
        bool allowsSelection = false;
        QString actionTitle;
        std::function<void(std::optional<int>)> onAction;
        std::optional<QString> secondaryActionTitle;
        std::function<void()> onSecondaryAction;
        double bodyTextFontSize = 15;
    };

    explicit BulletPointsView(Setup setup, QWidget* parent = nullptr);

    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(std::optional<int> index);
    // Replaces the rows in place; rows already revealed stay revealed.
    void setBulletPoints(const QList<BulletPoint>& points);
    QList<BulletPoint> bulletPoints() const { return m_setup.bulletPoints; }
    QSet<int> visibleIndices() const { return m_visibleIndices; }
    // When each row's reveal starts after the list came on screen, in milliseconds.
    QList<int> revealSchedule() const;

    QPushButton* primaryButton() const { return m_primary; }
    QPushButton* secondaryButton() const { return m_secondary; }
    BulletRow* row(int index) const { return m_rows.value(index); }
    int rowCount() const { return int(m_rows.size()); }

    static constexpr double revealInterval = 0.6; // seconds between two rows' starts
    static constexpr double revealDuration = 0.5;
    static constexpr double revealRise = 20;

Q_SIGNALS:
    void selectedIndexChanged(std::optional<int> index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();
    void reveal(int index);
    void updateSelection();
    void rowClicked(int index);

    Setup m_setup;
    std::optional<int> m_selectedIndex;
    QSet<int> m_visibleIndices;
    QList<BulletRow*> m_rows;
    QList<QTimer*> m_revealTimers;
    QVBoxLayout* m_rowLayout;
    QPushButton* m_primary;
    QPushButton* m_secondary = nullptr;
};

} // namespace ovrin
