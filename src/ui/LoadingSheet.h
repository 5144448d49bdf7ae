#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QTimer;
class QVariantAnimation;

namespace ovrin {

// The fixed 400 x 340 sheet shown while the Director works on a long request: an
// illustration, a title, a status line that moves to the next of its variants every 8 s, and
// a busy bar. It takes no input (Escape and the window's close button do nothing); its
// caller opens it window-modal and closes it. With fewer than two variants the line never
// changes, and with none no line is shown.
class LoadingSheet : public QDialog {
    Q_OBJECT

public:
    LoadingSheet(const QString& title, const QStringList& subtitleVariants, const QString& imageName,
                 QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QStringList subtitleVariants() const { return m_subtitleVariants; }
    QString imageName() const { return m_imageName; }
    int currentSubtitleIndex() const { return m_currentSubtitleIndex; }
    // The line shown now; empty without variants.
    QString currentSubtitle() const;
    QTimer* timer() const { return m_timer; }

    // Started when the sheet is shown, stopped when it is hidden.
    void startTimer();
    void stopTimer();
    // The timer's step: the next variant, the first after the last.
    void advanceSubtitle();

    static constexpr int width = 400;
    static constexpr int height = 340;
    static constexpr int interval = 8000;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSubtitle(double opacity);

    QString m_title;
    QStringList m_subtitleVariants;
    QString m_imageName;
    int m_currentSubtitleIndex = 0;
    QLabel* m_image;
    QLabel* m_subtitle;
    QProgressBar* m_progress;
    QTimer* m_timer;
    QVariantAnimation* m_fade;
};

} // namespace ovrin
