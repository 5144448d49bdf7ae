#pragma once

#include "model/Slide.h"
#include "theme/Theme.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace ovrin {

// The theme editor's pinned preview: the sample slide drawn by the slide renderer with the
// edited theme, 200 high, centred, clipped to a rounded rectangle with a faint outline, on an
// opaque band of the window background so the controls scroll under it.
class ThemePreviewSection : public QWidget {
    Q_OBJECT

public:
    ThemePreviewSection(Slide slide, Theme theme, QWidget* parent = nullptr);

    const Slide& slide() const { return m_slide; }
    const Theme& theme() const { return m_theme; }
    void setContent(Slide slide, Theme theme);

    // Where the slide lies in the band.
    QRectF slideRect() const;

    static constexpr double slideHeight = 200;
    static constexpr double bandPadding = 8;
    static constexpr double cornerRadius = 12;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Slide m_slide;
    Theme m_theme;
    // The band-coloured corners and the outline over the slide, made again only when the
    // slide's size, the screen's pixel ratio or the band's colour changes.
    QPixmap m_overlay;
    QSizeF m_overlaySize;
    QColor m_overlayBand;
};

} // namespace ovrin
