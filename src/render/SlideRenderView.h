#pragma once

#include "model/Slide.h"
#include "render/SlideImageSource.h"
#include "render/SlideLayout.h"
#include "theme/Theme.h"

#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

namespace ovrin {

// The one drawing of a finished slide with its theme, at any size: thumbnails, the PDF
// export, the presenter and the previews all draw through paint(). As a widget it shows its
// slide as large as fits, kept at 16:9 and centred; the bars beside it are left unpainted.
class SlideRenderView : public QWidget {
    Q_OBJECT

public:
    SlideRenderView(Slide slide, Theme theme, QWidget* parent = nullptr);

    const Slide& slide() const { return m_slide; }
    void setSlide(Slide slide);
    const Theme& theme() const { return m_theme; }
    void setTheme(Theme theme);

    // Draws the slide into the largest 16:9 rectangle inside `rect`, centred; a rectangle
    // without area draws nothing. The slide's background ends on whole pixels of the device,
    // so no edge is blended with what lies beside it. The painter's state is left as it was.
    static void paint(QPainter& painter, const QRectF& rect, const Slide& slide, const Theme& theme,
                      const SlideImageSource& images = SlideImageSource());
    // The same in two steps, for a drawing that looks at the layout first: the slide laid out as
    // paint() lays it out for `rect` on the painter's device (none where it draws nothing), then
    // drawn with that layout into the same rectangle.
    static std::optional<SlideLayout> layOut(QPainter& painter, const QRectF& rect, const Slide& slide,
                                             const Theme& theme, const SlideImageSource& images = SlideImageSource());
    static void paint(QPainter& painter, const QRectF& rect, const SlideLayout& layout);

    // Draws a laid-out picture (or the gray placeholder) the renderer's way: shrunk with a
    // proper filter and its corners rounded at the device's resolution. The slide canvas
    // draws its pictures through this too.
    static void paintImage(QPainter& painter, const SlideLayout::Image& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Slide m_slide;
    Theme m_theme;
};

} // namespace ovrin
