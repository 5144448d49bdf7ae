#pragma once

#include "canvas/CanvasFixtures.h"
#include "slides/SlideToolbar.h"
#include "slides/ToolbarButtonStyle.h"
#include "slides/ToolbarEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace ovrin::test {

// A slide edited through the real view models, a window for the toolbars (popovers and
// sheets belong to it) and a record of every "presenting" report.
class ToolbarTest : public CanvasTest {
protected:
    ToolbarEnvironment environment()
    {
        return ToolbarEnvironment(presentationViewModel->selectedSlideBinding(), *slideViewModel, *presentationViewModel,
                                  [this](bool presenting) { this->presenting.append(presenting); });
    }

    // Puts a toolbar into the window and shows it.
    template <class Toolbar>
    Toolbar* place(Toolbar* toolbar)
    {
        window = std::make_unique<QWidget>();
        window->resize(1400, 80);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(toolbar, 0, Qt::AlignLeft | Qt::AlignTop);
        window->show();
        QApplication::processEvents();
        return toolbar;
    }

    void focus(qsizetype index) { slideViewModel->focusBlock(slide().blocks[index].id()); }

    void TearDown() override
    {
        window.reset();
        QApplication::processEvents();
        CanvasTest::TearDown();
    }

    // True while the last report says presenting; false without any.
    bool isPresenting() const { return !presenting.isEmpty() && presenting.last(); }

    QList<bool> presenting;
    std::unique_ptr<QWidget> window;
};

inline void hover(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

inline void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

} // namespace ovrin::test
