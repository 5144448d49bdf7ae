#pragma once

#include "editor/Binding.h"
#include "model/Slide.h"
#include "ui/Popover.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>

namespace ovrin {

class PresentationViewModel;
class SlideViewModel;

// The handle beside a focused block: three lines on a faint capsule in the slide's contrast
// colour. A click (or Return or Space) opens a popover menu that moves the block one place up
// or down, and crops an image; it works by the keys as every popover does. A press on the
// handle never reaches the block underneath.
class ContentBlockControlButton : public QAbstractButton {
    Q_OBJECT

public:
    ContentBlockControlButton(QUuid blockId, Binding<Slide> slide, SlideViewModel& viewModel,
                              PresentationViewModel& presentationViewModel, QWidget* parent = nullptr);
    ~ContentBlockControlButton() override;

    const QUuid& blockId() const { return m_blockId; }
    void setBlockId(const QUuid& id) { m_blockId = id; }

    bool isFirstBlock() const;
    bool isLastBlock() const;
    // Whether the block is an image, whose menu has Crop too.
    bool isImage() const;
    void moveUp();
    void moveDown();

    bool showMenu() const;
    void setShowMenu(bool show);
    Popover* menu() const { return m_menu; }

    // Re-reads the slide's colour (a change of theme or of the slide).
    void refresh();
    QColor contrastColor() const { return m_contrast; }

    QSize sizeHint() const override { return {40, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void shift(int step);

    QUuid m_blockId;
    Binding<Slide> m_slide;
    SlideViewModel& m_viewModel;
    PresentationViewModel& m_presentationViewModel;
    QPointer<Popover> m_menu;
    QColor m_contrast;
};

} // namespace ovrin
