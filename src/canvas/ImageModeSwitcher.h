#pragma once

#include "canvas/ImageSwitcherModes.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace ovrin {

// The switcher's sizes: each item's height, its icon's frame height and size, its title's size.
struct ImageModeSwitcherMetrics {
    double capsuleHeight = 50;
    double imageHeight = 22;
    double imageSize = 17;
    double titleSize = 10;
};

// The capsule at the foot of the image sheet that picks crop, rotate or round: an icon over
// a title per mode, the selected one darker with a dot above it. A click selects at once.
class ImageModeSwitcher : public QWidget {
    Q_OBJECT

public:
    using Metrics = ImageModeSwitcherMetrics;

    explicit ImageModeSwitcher(ImageSwitcherModes selected, Metrics metrics = {}, QWidget* parent = nullptr);

    ImageSwitcherModes selectedSwitcherMode() const { return m_selected; }
    void setSelectedSwitcherMode(ImageSwitcherModes mode);
    // The item of a mode, for tests and accessibility.
    QAbstractButton* item(ImageSwitcherModes mode) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectedSwitcherModeChanged(ImageSwitcherModes mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Metrics m_metrics;
    ImageSwitcherModes m_selected;
    QList<QAbstractButton*> m_items;
};

} // namespace ovrin
