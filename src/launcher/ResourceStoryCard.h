#pragma once

#include "launcher/ResourceStory.h"

#include <QAbstractButton>
#include <QPixmap>

namespace ovrin {

// One inspiration story in the grid: its header picture as wide as the card, its title and
// subtitle, on a rounded detail background. Its width is the grid column's; its height
// follows from the picture's proportions and the two texts.
class ResourceStoryCard : public QAbstractButton {
    Q_OBJECT

public:
    explicit ResourceStoryCard(ResourceStory story, QWidget* parent = nullptr);

    const ResourceStory& story() const { return m_story; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr double cornerRadius = 20;
    static constexpr double hoverScale = 1.02;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The title's and the subtitle's boxes at a width, below the picture.
    QRect titleRect(int width) const;
    QRect subtitleRect(int width) const;

    ResourceStory m_story;
    QPixmap m_pictureCache;
};

} // namespace ovrin
