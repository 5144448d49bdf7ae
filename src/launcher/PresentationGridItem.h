#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

#include <optional>

class QPainter;

namespace ovrin {

// A recent presentation in the launcher's grid: its thumbnail filling a rounded rectangle 90
// points high (the "rectangle.stack" symbol without one) and its title below, cut after two
// lines. No date, no hover effect.
class PresentationGridItem : public QAbstractButton {
    Q_OBJECT

public:
    PresentationGridItem(const QString& title, const std::optional<QImage>& thumbnailImage, QWidget* parent = nullptr);

    // Shows another title or thumbnail in place: the card stays the same widget.
    void setContent(const QString& title, const std::optional<QImage>& thumbnailImage);

    const QString& title() const { return m_title; }
    bool hasThumbnail() const { return !m_source.isNull(); }
    // The thumbnail as drawn: filling the picture, centred, at the widget's pixel ratio.
    const QPixmap& thumbnail() const;

    QSize sizeHint() const override;

    // The caption below a cell's picture, centred in its box 32 points high.
    static void drawCaption(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                            const QColor& colour);

    // The most lines a title shows, the last one elided.
    static constexpr int titleLines = 2;
    static constexpr int pictureHeight = 90;
    static constexpr int captionHeight = 32;
    static constexpr int spacing = 8;
    static constexpr double cornerRadius = 12;
    static constexpr double symbolSize = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QImage m_source;
    mutable QPixmap m_thumbnail;
};

} // namespace ovrin
