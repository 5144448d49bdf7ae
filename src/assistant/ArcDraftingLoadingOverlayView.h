#pragma once

#include <QStringList>

#include <functional>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QProgressBar;
class QVariantAnimation;

namespace ovrin {

class WidgetEffect;

// What drafting shows while a request is under way: the stage's title, a subtitle that moves
// through its variants every 8 s while shown (only with two or more), a busy bar and a Cancel
// button that stops the request, on the drafting card. A fresh one is made for
// each loading phase.
class ArcDraftingLoadingOverlayView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 540;
    static constexpr int subtitleMaxWidth = 360;
    static constexpr int progressWidth = 220;
    static constexpr int rotationIntervalMs = 8000;

    ArcDraftingLoadingOverlayView(const QString& title, const QStringList& subtitleVariants,
                                  std::function<void()> onCancel = {}, QWidget* parent = nullptr);

    // The variant at the index when it lies within the list, else the first, else empty.
    static QString currentSubtitle(const QStringList& variants, int index);

    const QString& title() const { return m_title; }
    const QStringList& subtitleVariants() const { return m_subtitleVariants; }
    int currentSubtitleIndex() const { return m_currentSubtitleIndex; }
    QString currentSubtitle() const { return currentSubtitle(m_subtitleVariants, m_currentSubtitleIndex); }
    // The rotation's timer; it runs only while the view is shown.
    QTimer& timer() { return m_timer; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    QString m_title;
    QStringList m_subtitleVariants;
    int m_currentSubtitleIndex = 0;
    QTimer m_timer;
    std::function<void()> m_onCancel;
    QPushButton* m_cancel;
    QLabel* m_subtitleLabel;
    WidgetEffect* m_subtitleOpacity;
    QVariantAnimation* m_subtitleFade;
};

} // namespace ovrin
