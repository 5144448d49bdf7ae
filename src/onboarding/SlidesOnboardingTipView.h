#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace ovrin {

class BulletPointsView;

// The slides mode's tip sheet: why there is no free layout, and a way into the Director. It
// records its key as seen the moment it is shown. "Jumpstart with Director" dismisses it and,
// 0.3 s later, runs the jumpstart when one was given (the help window gives none).
class SlidesOnboardingTipView : public QWidget {
    Q_OBJECT

public:
    static inline const QString defaultKey = QStringLiteral("app.ovrin.shownSlidesTutorialKey");
    static constexpr int jumpstartDelayMs = 300;

    // `bodyTextFontSize` is kept; the list is shown at 15 whatever it holds.
    SlidesOnboardingTipView(QString shownSlidesTutorialKey, std::function<void()> onJumpstartWithDirector,
                            double bodyTextFontSize, std::function<void()> dismiss, QWidget* parent = nullptr);

    BulletPointsView* list() const { return m_list; }
    double bodyTextFontSize() const { return m_bodyTextFontSize; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_key;
    double m_bodyTextFontSize;
    BulletPointsView* m_list;
};

} // namespace ovrin
