#include "ui/CaretInView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace ovrin::CaretInView {

namespace {

// Asks the scroll areas once the layouts have settled: the edit grows after the change that
// moved the caret, and the areas' ranges follow after that, each area's in a turn of its own.
class Follower : public QObject {
public:
    explicit Follower(QTextEdit* edit)
        : QObject(edit)
        , m_edit(edit)
    {
        m_later.setSingleShot(true);
        m_later.setInterval(0);
        connect(&m_later, &QTimer::timeout, this, &Follower::bringIntoView);
        connect(edit, &QTextEdit::cursorPositionChanged, this, &Follower::again);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && event->type() == QEvent::Resize)
            again();
        return false;
    }

private:
    void again()
    {
        if (m_edit->hasFocus())
            m_later.start();
    }

    void bringIntoView()
    {
        if (!m_edit->hasFocus())
            return;
        // The innermost area first; each asks the edit where its caret is (Qt::ImCursorRectangle)
        // and moves only as far as it must.
        for (QWidget* holder = m_edit->parentWidget(); holder && !holder->isWindow(); holder = holder->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(holder);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(m_edit))
                continue;
            connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &Follower::again, Qt::UniqueConnection);
            area->ensureWidgetVisible(m_edit);
        }
    }

    QTextEdit* m_edit;
    QTimer m_later;
};

} // namespace

void follow(QTextEdit* edit)
{
    new Follower(edit);
}

} // namespace ovrin::CaretInView
