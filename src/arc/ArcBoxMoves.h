#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "arc/ArcBoardContext.h"
#include "arc/ArcDropDispatch.h"

class QContextMenuEvent;
class QMenu;
class QWidget;

namespace ovrin {

// Move Up and Move Down for a box of the arc board (a section, a story block), as a drag
// moves it, from the keys: Alt+Up and Alt+Down while the keys are in the box, and a menu with
// the two (the one at an end disabled), opened by the Menu key or Shift+F10 on the control that
// has the keys or by the mouse's context click on the box. A text field of the box keeps its own
// menu, with the two added. Main thread only.
class ArcBoxMoves : public QObject {
    Q_OBJECT
public:
    // `canMove(step)` says whether the box can go a place up (-1) or down (1); `move(step)`
    // moves it there.
    ArcBoxMoves(QWidget* box, std::function<bool(int)> canMove, std::function<void(int)> move);

    // Moves a box on the board as a drop of its payload on the target does, as an undo step of
    // its own: neither typing just before it nor another move just after joins it.
    static void moveAsDropped(const ArcBoardContext& context, const ArcDropTarget& target,
                              const StorySectionTransferable& payload);

    // A control of the box that handles its keys or context clicks itself (a text field) is
    // watched too.
    void watch(QWidget* control);

    // The menu the keys or the mouse open on the box or on one of its controls.
    QMenu* menu(QWidget* on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addItems(QMenu* menu);
    void openMenu(QWidget* on, QContextMenuEvent* event);

    QWidget* m_box;
    std::function<bool(int)> m_canMove;
    std::function<void(int)> m_move;
    QPointer<QMenu> m_menu;
};

} // namespace ovrin
