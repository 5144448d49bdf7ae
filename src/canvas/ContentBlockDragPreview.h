#pragma once

#include "editor/CanvasLayout.h"
#include "model/ContentBlock.h"
#include "render/ShownPictures.h"
#include "render/SlideImageSource.h"

#include <QPixmap>
#include <QWidget>

namespace ovrin {

// The picture that follows the pointer while a block is dragged: a simplified card of the
// block on the application's plain background, drawn at 90 % of its laid-out size. It does
// not use the theme; text takes the editor's fixed fonts.
class ContentBlockDragPreview : public QWidget {
    Q_OBJECT

public:
    ContentBlockDragPreview(ContentBlock block, CanvasLayout layout, QWidget* parent = nullptr);

    // Built off-screen at the given width and grabbed, for the drag's pixmap.
    static QPixmap picture(const ContentBlock& block, const CanvasLayout& layout, int width,
                           double devicePixelRatio = 1);

    // The image's drawn height and corner radius (percent of that height) on this layout.
    double imageHeight() const;
    double imageCornerRadius() const;
    // The table summary ("3×4 Table") or the placeholder caption, when one is shown.
    QString caption() const;
    QColor textColor() const;
    QFont textFont() const;

    static constexpr double cardPadding = 4;
    static constexpr double cardCornerRadius = 16;
    static constexpr double cardScale = 0.9;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The content's padding inside the card.
    QMarginsF contentPadding() const;
    double contentHeight(double width) const;

    ContentBlock m_block;
    CanvasLayout m_layout;
    SlideImageSource::Picture m_picture;
    ShownPictures m_pictures;
};

} // namespace ovrin
