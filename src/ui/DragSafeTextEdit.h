#pragma once

#include <QGuiApplication>
#include <QMouseEvent>

namespace ovrin {

// A text edit whose scroll timer cannot start a drag that nothing ends. While a selection is
// dragged past its edge, a Qt text edit scrolls on a timer that replays the last move as if the
// button were still down. Once a drag of the selected text had begun, the drag's own loop took
// the release and the edit never heard of it: the timer went on replaying, and a replay started
// another drag with no button down, which no click could end, so the window took no more
// clicks. Here a replay counts only while a press of this edit is held and no drag of it runs,
// and a release that a drag took is handed to the edit at its next move.
template <class Edit>
class DragSafeTextEdit : public Edit {
public:
    using Edit::Edit;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_held = true;
        Edit::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_held = false;
        Edit::mouseReleaseEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_held && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            // The release went to a drag's loop: the edit hears of it now, and this is no move.
            QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                                event->globalPosition(), Qt::LeftButton, Qt::NoButton, event->modifiers());
            mouseReleaseEvent(&release);
            return;
        }
        if (!event->spontaneous() && (m_moving || !m_held))
            return;
        m_moving = true;
        Edit::mouseMoveEvent(event);
        m_moving = false;
    }

private:
    bool m_held = false;
    bool m_moving = false;
};

} // namespace ovrin
