#pragma once

#include "CanvasFixtures.h"

#include "canvas/TableContentBlockEditingView.h"
#include "canvas/TextContentBlockEditingView.h"
#include "ui/EnhancedTextField.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace ovrin::test {

// The canvas shown in an active window, with the window's Undo and Redo actions that the
// editor window would have (the canvas has no menus of its own).
class EditingCanvasTest : public CanvasTest {
protected:
    void open(QList<ContentBlock> blocks, QSize size = {1000, 700})
    {
        start(std::move(blocks));
        auto* undo = new QAction(host->canvas());
        undo->setShortcuts(QKeySequence::Undo);
        QObject::connect(undo, &QAction::triggered, presentationViewModel.get(), &PresentationViewModel::undo);
        auto* redo = new QAction(host->canvas());
        redo->setShortcuts(QKeySequence::Redo);
        QObject::connect(redo, &QAction::triggered, presentationViewModel.get(), &PresentationViewModel::redo);
        host->canvas()->addActions({undo, redo});
        host->showAt(size);
        QApplication::setActiveWindow(host->canvas());
        ASSERT_TRUE(QTest::qWaitForWindowActive(host->canvas()));
    }

    // Focuses a block as a click on it does, and lets the canvas settle.
    void focus(qsizetype index)
    {
        slideViewModel->focusBlock(slide().blocks[index].id(), presentationViewModel.get());
        settle();
    }

    // Runs what the canvas put off to the next turn (added and removed blocks, focus).
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TextContentBlockEditingView* textEditor(qsizetype index) const { return viewAt(index)->textEditor(); }
    EnhancedTextField* field(qsizetype index) const
    {
        TextContentBlockEditingView* editor = textEditor(index);
        return editor ? editor->textField() : nullptr;
    }
    const TextBlock& text(qsizetype index) const
    {
        m_slide = slide();
        return *m_slide.blocks[index].textBlock();
    }

private:
    mutable Slide m_slide;
};

} // namespace ovrin::test
