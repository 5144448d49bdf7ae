#pragma once

#include "canvas/AutoLayoutCanvasCard.h"
#include "canvas/BaseCanvasView.h"
#include "canvas/ContentBlockView.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"

#include <QHash>
#include <QObject>
#include <QUuid>

namespace ovrin::test {

// A stand-in for the slide editor's canvas content: the selected slide's blocks, one
// ContentBlockView per block kept by id, on an AutoLayoutCanvasCard in a BaseCanvasView.
// A click on a block focuses it. The canvas is the top-level widget to show or grab.
class CanvasHost : public QObject {
    Q_OBJECT

public:
    CanvasHost(PresentationViewModel& presentationViewModel, SlideViewModel& slideViewModel);
    ~CanvasHost() override;

    BaseCanvasView* canvas() const { return m_canvas; }
    AutoLayoutCanvasCard* card() const { return m_card; }
    ContentBlockView* view(const QUuid& blockId) const { return m_views.value(blockId); }
    // Clicks that reached a block and focused it.
    int focusRequests() const { return m_focusRequests; }
    // Shows the canvas at a size and lets it settle (layout, animations).
    void showAt(QSize size);
    // Waits until every block's focus fade has ended, however long a loaded machine takes.
    void settleFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void applyLayout();
    void applyFocus();

    PresentationViewModel& m_presentationViewModel;
    SlideViewModel& m_slideViewModel;
    BaseCanvasView* m_canvas;
    AutoLayoutCanvasCard* m_card;
    QWidget* m_blocks;
    QHash<QUuid, ContentBlockView*> m_views;
    int m_focusRequests = 0;
};

} // namespace ovrin::test
