/*
 * Filters the events of one widget so that it takes drags carrying a slide. Such a drag entering
 * targets the widget, and leaving or dropping ends that, both through `setTargeted`, which passes
 * on only real changes. A drop decodes the payload and hands the slide's id to the callback, whose
 * answer decides whether the drop is accepted.
 */
#include "panels/SlideDropTarget.h"

#include "model/SlideTransferable.h"
#include "model/TransferType.h"
#include "platform/HapticFeedback.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QWidget>

namespace ovrin {

namespace {

bool carriesSlide(const QMimeData* data) { return data && data->hasFormat(TransferType::slide()); }

} // namespace

SlideDropTarget::SlideDropTarget(QWidget* widget, std::function<void(bool)> setTargeted, std::function<bool(const QUuid&)> drop)
    : QObject(widget), m_widget(widget), m_setTargeted(std::move(setTargeted)), m_drop(std::move(drop))
{
    m_widget->setAcceptDrops(true);
    m_widget->installEventFilter(this);
}

void SlideDropTarget::setTargeted(bool targeted)
{
    // A repeated state stops here, so a drop on a widget that was never targeted gives no feedback
    // and no callback.
    if (targeted == m_targeted)
        return;
    HapticFeedback::perform(HapticFeedback::Pattern::levelChange);
    m_targeted = targeted;
    m_setTargeted(targeted);
}

bool SlideDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (!carriesSlide(enter->mimeData())) {
            enter->ignore();
            return true;
        }
        enter->acceptProposedAction();
        setTargeted(true);
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (carriesSlide(move->mimeData()))
            move->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        setTargeted(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Qt sends no leave event after a drop, so the targeting has to end here as well.
        setTargeted(false);
        bool moved = false;
        if (carriesSlide(drop->mimeData())) {
            try {
                moved = m_drop(SlideTransferable::decode(drop->mimeData()->data(TransferType::slide())).slideId);
            } catch (const std::exception&) {
                // An exception must not escape into Qt's event delivery; whether decoding or the
                // callback threw, the drop counts as not moved.
                moved = false;
            }
        }
        if (moved)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default: return false;
    }
}

} // namespace ovrin
