#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

namespace ovrin {

// A story's header picture: the named image scaled to the width it is given, keeping its
// proportions, with rounded corners (all four, or only the top two on a card).
class StoryHeaderImage : public QWidget {
    Q_OBJECT

public:
    enum class Corners { all, top };

    StoryHeaderImage(const QString& imageName, Corners corners, QWidget* parent = nullptr);

    // The height of the picture at a width.
    static int heightFor(const QString& imageName, int width);
    // Draws the picture into `rect`, reusing `cache` while the size stays the same.
    static void paint(QPainter& painter, const QRect& rect, const QString& imageName, Corners corners, QPixmap& cache);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr double cornerRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageName;
    Corners m_corners;
    QPixmap m_cache;
};

} // namespace ovrin
