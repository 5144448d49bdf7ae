#pragma once

#include "model/Slide.h"
#include "model/StoryBlock.h"
#include "render/SlidePictureCache.h"
#include "theme/Theme.h"
#include "ui/Motion.h"

#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace ovrin {

class PresentationViewModel;

// One slide thumbnail of the slides sidebar: the slide drawn with the theme at 16:9, framed
// by its selection, tapped to select it, dragged to move it and a drop target that moves a
// dragged slide right before it. It reports whether the slide's content is taller than the
// slide's content area when first shown and whenever that height changes. Its picture comes
// from the shared picture cache, asked for only when the thumbnail is painted; until it is
// there the slide's background colour stands in.
class SlidePreviewView : public QWidget {
    Q_OBJECT
public:
    // The content column's height as the thumbnail measures it, in points at the width
    // measured for and in units of the 1920 x 1080 slide, and whether it overflows.
    struct Measure {
        double height = 0;
        double referenceHeight = 0;
        bool overflows = false;
    };
    // Text is laid out by the renderer's text layout, images count their height and tables
    // 62 units a row; presenter notes take no room. The comparison is made in reference
    // units against the slide's height inside its margins, where it is exact.
    static Measure measure(const Slide& slide, const Theme& theme, double width);

    explicit SlidePreviewView(PresentationViewModel& viewModel, QWidget* parent = nullptr);

    void setSlide(const Slide& slide, const Theme& theme, bool isSelected, qsizetype slideIndex, const StoryBlock& storyBlock);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void setOnOverflowChange(std::function<void(bool)> onOverflowChange) { m_onOverflowChange = std::move(onOverflowChange); }

    const Slide& slide() const { return m_slide; }
    const Theme& theme() const { return m_theme; }
    bool isSelected() const { return m_isSelected; }
    qsizetype slideIndex() const { return m_slideIndex; }
    const StoryBlock& storyBlock() const { return m_storyBlock; }
    bool isDropTarget() const { return m_isDropTarget; }
    // Brings the drop indicator in, from nothing to fully shown, once the thumbnail is targeted.
    const QVariantAnimation& indicatorAnimation() const { return m_indicatorAnimation; }
    // The thumbnail proper, below the drop indicator while one shows.
    QRect pictureRect() const;
    // The colour the slide's background is drawn in, which a removed thumbnail dissolves in.
    QColor backgroundColor() const;
    // What a drag of this thumbnail carries.
    QMimeData* dragData() const;
    // The picture under the pointer during a drag: the slide, not selected, rounded by 12.
    QPixmap dragPicture() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int indicatorHeight = 48;
    static constexpr int spacing = 6;
    static constexpr double cornerRadius = 10;
    static constexpr double dragCornerRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setDropTarget(bool target);
    // Measures again and reports a changed height (or the first one once shown).
    void remeasure();
    void startDrag();
    // Listens for the picture cache's arrivals until this thumbnail's picture is there.
    void waitForPicture();

    PresentationViewModel& m_viewModel;
    Slide m_slide;
    Theme m_theme;
    bool m_isSelected = false;
    qsizetype m_slideIndex = 0;
    StoryBlock m_storyBlock;
    bool m_isDropTarget = false;
    SpringAnimation m_indicatorAnimation{Spring{0.5, 0.7}};
    double m_indicatorReveal = 0;
    std::function<void()> m_onTap;
    std::function<void(bool)> m_onOverflowChange;
    std::optional<double> m_reportedHeight;
    SlidePictureCache::Key m_pictureKey;
    QMetaObject::Connection m_pictureWait;
    std::optional<QPoint> m_pressedAt;
    bool m_dragged = false;
};

} // namespace ovrin
