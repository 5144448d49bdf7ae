#pragma once

#include "ui/FocusRing.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QString>

namespace ovrin {

// The one-line banners of the launcher (the get-started card, the reminders banner, the
// Talks page's notice): a symbol and a text at the leading edge, an optional text and a
// symbol at the trailing edge, in the system font at 12 points medium, padded 8 on a capsule
// or a rounded rectangle, with spacing around it. The whole frame takes the click; the focus
// ring runs round the shape.
class BannerButton : public QAbstractButton, public FocusRing::Shaped {
    Q_OBJECT

public:
    enum class Shape { capsule, roundedRect };

    struct Look {
        QString leadingSymbol;
        QString leadingText;
        QColor leadingColor;
        QString trailingText;
        QString trailingSymbol;
        QColor trailingColor;
        QColor fill;
        Shape shape = Shape::capsule;
        // Space around the shape.
        QMargins outer{16, 0, 16, 0};
    };

    explicit BannerButton(Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    FocusRing::Outline focusRingOutline() const override;

    static constexpr int padding = 8;
    static constexpr int spacing = 4;
    static constexpr double fontSize = 12;
    static constexpr double cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace ovrin
