/*
 * Shows the selected slide's blocks as real block views in a canvas and keeps them in step with
 * the two view models. Signals drive it: a new canvas layout sets the margins and ends in sync, a
 * changed presentation calls sync, and a changed focus calls applyFocus. sync makes, reuses and
 * deletes the views, which m_views keeps by block id. It does nothing until the canvas has a
 * layout, so showAt comes first in a test.
 */
#include "support/CanvasHost.h"

#include "canvas/ContentBlockRules.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace ovrin::test {

CanvasHost::CanvasHost(PresentationViewModel& presentationViewModel, SlideViewModel& slideViewModel)
    : m_presentationViewModel(presentationViewModel), m_slideViewModel(slideViewModel)
{
    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_blocks = new QWidget;
    auto* blocksLayout = new QVBoxLayout(m_blocks);
    blocksLayout->setContentsMargins(0, 0, 0, 0);
    blocksLayout->setSpacing(0);
    // The stretch stays last and takes the spare height; sync inserts the views at 0, 1, 2 and so
    // on, ahead of it.
    blocksLayout->addStretch(1);
    const Slide slide = m_presentationViewModel.selectedSlide();
    m_card = new AutoLayoutCanvasCard(CanvasConfiguration::standard(),
                                      ContentBlockRules::slideBackgroundColor(slide, m_presentationViewModel.presentation().theme),
                                      m_blocks);
    contentLayout->addWidget(m_card, 0, Qt::AlignCenter);
    m_canvas = new BaseCanvasView(toolbar, content, CanvasConfiguration::standard(),
                                  [this](const CanvasLayout& layout) { m_slideViewModel.setCanvasLayout(layout); });
    connect(m_canvas, &BaseCanvasView::canvasLayoutChanged, this, &CanvasHost::applyLayout);
    connect(&m_presentationViewModel, &PresentationViewModel::presentationChanged, this, &CanvasHost::sync);
    connect(&m_slideViewModel, &SlideViewModel::focusedContentBlockIdChanged, this, &CanvasHost::applyFocus);
}

// The canvas is made without a parent, so it is deleted here, along with the widgets in it.
CanvasHost::~CanvasHost() { delete m_canvas; }

void CanvasHost::showAt(QSize size)
{
    m_canvas->resize(size);
    m_canvas->show();
    QApplication::processEvents();
    settleFocus();
}

void CanvasHost::settleFocus()
{
    // Polls for up to 10 seconds until the focused block's view stands at exactly 1.0 and the
    // others at 0.0. The focus is read afresh on each poll, and with no views the wait ends at
    // once.
    const bool ended = QTest::qWaitFor(
        [this] {
            const std::optional<QUuid> focused = m_slideViewModel.focusedContentBlockId();
            return std::all_of(m_views.cbegin(), m_views.cend(), [&focused](const ContentBlockView* view) {
                return view->focusProgress() == (view->contentBlock().id() == focused ? 1.0 : 0.0);
            });
        },
        10000);
    EXPECT_TRUE(ended) << "the focus fades never ended";
    // The last step of a fade changes heights; the layout follows on the next pass.
    QApplication::processEvents();
}

void CanvasHost::applyLayout()
{
    const std::optional<CanvasLayout>& layout = m_canvas->canvasLayout();
    m_card->setCanvasLayout(layout);
    if (!layout)
        return;
    m_blocks->layout()->setContentsMargins(int(layout->margins.leading), int(layout->margins.top), 0,
                                           int(layout->margins.bottom));
    // Views that already exist take the layout here; those that sync makes get it through their
    // constructor.
    for (ContentBlockView* view : std::as_const(m_views))
        view->setCanvasLayout(*layout);
    sync();
}

void CanvasHost::sync()
{
    const std::optional<CanvasLayout>& layout = m_canvas->canvasLayout();
    if (!layout)
        return;
    const Slide slide = m_presentationViewModel.selectedSlide();
    m_card->setBackgroundColor(ContentBlockRules::slideBackgroundColor(slide, m_presentationViewModel.presentation().theme));
    auto* column = static_cast<QVBoxLayout*>(m_blocks->layout());
    QHash<QUuid, ContentBlockView*> kept;
    for (int i = 0; i < slide.blocks.size(); ++i) {
        const ContentBlock& block = slide.blocks[i];
        // Taking views out of m_views leaves behind just those whose blocks have gone, which are
        // deleted after the loop. From A, B, C to C, A: C moves from place 2 to 0, A is then
        // already at 1, and B is left over.
        ContentBlockView* view = m_views.take(block.id());
        const bool focused = m_slideViewModel.focusedContentBlockId() == block.id();
        if (!view) {
            view = new ContentBlockView(block, m_presentationViewModel.selectedSlideBinding(), *layout, focused, i,
                                        m_slideViewModel, m_presentationViewModel);
            view->installEventFilter(this);
        } else {
            view->setContentBlock(block);
            view->setCurrentBlockIndex(i);
        }
        // Moved only when out of place: taking an item out drops its measured heights.
        if (column->indexOf(view) != i) {
            column->removeWidget(view);
            column->insertWidget(i, view);
        }
        kept.insert(block.id(), view);
    }
    qDeleteAll(m_views);
    m_views = kept;
}

void CanvasHost::applyFocus()
{
    for (ContentBlockView* view : std::as_const(m_views))
        view->setFocused(m_slideViewModel.focusedContentBlockId() == view->contentBlock().id());
}

// Installed on the block views, it sees a press before the view does and then lets it through. A
// press on a child widget counts only if the child passes it up.
bool CanvasHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* view = qobject_cast<ContentBlockView*>(watched)) {
            ++m_focusRequests;
            m_slideViewModel.focusBlock(view->contentBlock().id(), &m_presentationViewModel);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ovrin::test
