#pragma once

#include "ui/SoftShadow.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace ovrin {

// The layout of the onboarding steps: the step's content on a rounded card standing above a
// stage floor, over the dark backdrop, and one or two large buttons near the bottom. Every
// size follows from the width offered.
class StageView : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        QString buttonIcon;
        QString buttonText;
        QColor buttonColor;
        bool buttonDisabled = false;
        std::function<void()> buttonAction;
        bool hasSecondaryButton = false;
        QString secondaryButtonIcon;
        QString secondaryButtonText;
        std::function<void()> secondaryButtonAction;
    };

    // Where things stand for a width w: W = min(w - 36, 800), never below 0.
    struct Geometry {
        double stageWidth = 0;   // W
        double cardWidth = 0;    // 0.8 W
        double floorHeight = 0;  // the trapezoid, W / 7
        double floorBlock = 0;   // trapezoid, the 22-high band and 18 below it
        double buttonsBottom = 0; // the button row's distance from the bottom edge, 42 + W / 7
        static Geometry of(double width);
    };
    static constexpr double cardInset = 20;
    static constexpr double cardRadius = 28;
    static constexpr double cardGap = 32;
    static constexpr double bandHeight = 22;
    static constexpr double bandGap = 18;
    static constexpr int buttonSpacing = 12;
    static constexpr int primaryWidth = 270;
    static constexpr int pairedWidth = 180;

    StageView(Setup setup, QWidget* content, QWidget* parent = nullptr);

    // The title and the disabled state change with the step's state.
    void setButtonText(const QString& text);
    QString buttonText() const { return m_setup.buttonText; }
    void setButtonDisabled(bool disabled);

    QPushButton* primaryButton() const { return m_primary; }
    QPushButton* secondaryButton() const { return m_secondary; }
    QWidget* card() const { return m_card; }
    Geometry stageGeometry() const { return Geometry::of(width()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void layOut();
    const SoftShadow& floorShadow() const;

    Setup m_setup;
    QWidget* m_card;
    QWidget* m_content;
    QPushButton* m_primary;
    QPushButton* m_secondary = nullptr;
    mutable SoftShadow m_shadow;
    mutable double m_shadowWidth = -1;
};

} // namespace ovrin
