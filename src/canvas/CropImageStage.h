#pragma once

#include "canvas/CropOverlayView.h"
#include "canvas/ImageSwitcherModes.h"
#include "render/SlideImageSource.h"

#include <QTransform>
#include <QWidget>

#include <optional>

namespace ovrin {

// The 400 x 400 stage of the crop sheet: the picture (or a placeholder) scaled to fit, with
// the crop overlay above it in crop mode, all turned by the pending rotation about the
// stage's centre under one transform. Pointer positions reach the overlay through the
// inverse of that transform, so the handles are hit where they are drawn.
class CropImageStage : public QWidget {
    Q_OBJECT

public:
    static constexpr double side = 400;

    explicit CropImageStage(QWidget* parent = nullptr);

    CropOverlayView& overlay() { return m_overlay; }
    const CropOverlayView& overlay() const { return m_overlay; }

    // What the stage shows: a picture, a placeholder with its text and symbol, or nothing.
    void showPicture(const QImage& picture);
    void showPlaceholder(const QString& text, const QString& symbol);
    void showNothing();
    std::optional<QString> placeholderText() const { return m_placeholder; }

    void setMode(ImageSwitcherModes mode);
    void setRotationAngle(double degrees);
    void setCornerRadius(double radius);

    // The rotation about the stage's centre, from the stage's own coordinates to the widget's.
    QTransform stageTransform() const;
    // Where the shown content lies in the stage's own coordinates (empty when nothing shows):
    // the whole picture in crop mode, the picture as Done will leave it (cropped) otherwise.
    QRectF contentFrame() const;
    // Where the cropped picture lies when it is shown, in any mode.
    QRectF croppedFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF toStage(QPointF widgetPoint) const;
    // The pending crop in the picture's pixels.
    QRectF cropInPicture() const;

    CropOverlayView m_overlay;
    QImage m_picture;
    std::optional<QString> m_placeholder;
    QString m_placeholderSymbol;
    ImageSwitcherModes m_mode = ImageSwitcherModes::crop;
    double m_rotationAngle = 0;
    double m_cornerRadius = 0;
};

} // namespace ovrin
