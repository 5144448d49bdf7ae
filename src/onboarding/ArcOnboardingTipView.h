#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace ovrin {

class BulletPointsView;

// The arc mode's tip sheet: what the arc, story blocks and the three appeals are. It records
// its key as seen the moment it is shown; "Jump In" dismisses it.
class ArcOnboardingTipView : public QWidget {
    Q_OBJECT

public:
    static inline const QString defaultKey = QStringLiteral("app.ovrin.shownArcTutorialKey");

    ArcOnboardingTipView(QString shownArcTutorialKey, std::function<void()> dismiss, QWidget* parent = nullptr);

    BulletPointsView* list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_key;
    BulletPointsView* m_list;
};

} // namespace ovrin
