#pragma once

#include <QObject>
#include <QUuid>

#include <functional>

class QWidget;

namespace ovrin {

// Makes a widget of the slides sidebar a drop target for dragged slides: a slide coming over
// the widget targets it, leaving or dropping ends that; each change is felt (level change)
// and told to `setTargeted`. A dropped slide is handed over by id to `drop`, which answers
// whether it moved (a payload it cannot read moves nothing). Drags of anything else are
// refused. Lives as long as the widget.
class SlideDropTarget : public QObject {
    Q_OBJECT

public:
    SlideDropTarget(QWidget* widget, std::function<void(bool)> setTargeted, std::function<bool(const QUuid&)> drop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTargeted(bool targeted);

    QWidget* m_widget;
    std::function<void(bool)> m_setTargeted;
    std::function<bool(const QUuid&)> m_drop;
    bool m_targeted = false;
};

} // namespace ovrin
