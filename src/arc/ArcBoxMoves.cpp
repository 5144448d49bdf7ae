#include "arc/ArcBoxMoves.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>

namespace ovrin {

ArcBoxMoves::ArcBoxMoves(QWidget* box, std::function<bool(int)> canMove, std::function<void(int)> move)
    : QObject(box), m_box(box), m_canMove(std::move(canMove)), m_move(std::move(move))
{
    // Keys and context clicks of the box's controls that they leave alone come to the box.
    box->installEventFilter(this);
}

void ArcBoxMoves::moveAsDropped(const ArcBoardContext& context, const ArcDropTarget& target,
                                const StorySectionTransferable& payload)
{
    UndoRedoManager& history = context.presentationViewModel.undoManager();
    history.endBurst();
    context.edit([&](QList<StorySection>& sections) {
        return ArcDropDispatch::apply(target, payload, sections, context.arcViewModel);
    });
    history.endBurst();
}

void ArcBoxMoves::watch(QWidget* control) { control->installEventFilter(this); }

void ArcBoxMoves::addItems(QMenu* menu)
{
    const auto item = [&](const QString& text, int step, const QString& name) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setEnabled(m_canMove(step));
        // After the menu has gone, so the keys come back to the box before it moves.
        connect(action, &QAction::triggered, this, [this, step] {
            QMetaObject::invokeMethod(this, [this, step] { m_move(step); }, Qt::QueuedConnection);
        });
    };
    item(tr("Move Up"), -1, QStringLiteral("moveUpAction"));
    item(tr("Move Down"), 1, QStringLiteral("moveDownAction"));
}

QMenu* ArcBoxMoves::menu(QWidget* on)
{
    delete m_menu;
    // A text field's own menu (Undo, Cut, Copy, Paste...) keeps its items.
    if (auto* field = qobject_cast<QPlainTextEdit*>(on)) {
        m_menu = field->createStandardContextMenu();
        m_menu->addSeparator();
    } else {
        m_menu = new QMenu(on);
    }
    m_menu->setObjectName(QStringLiteral("arcBoxMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    addItems(m_menu);
    return m_menu;
}

void ArcBoxMoves::openMenu(QWidget* on, QContextMenuEvent* event)
{
    QMenu* shown = menu(on);
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the keys: at the caret of a field, else below the control's top-left corner.
        if (auto* field = qobject_cast<QPlainTextEdit*>(on))
            at = field->viewport()->mapToGlobal(field->cursorRect().bottomLeft());
        else
            at = on->mapToGlobal(QPoint(0, on->height() / 2));
        // The menu starts on its first item a person can take.
        for (QAction* action : shown->actions())
            if (action->isEnabled() && !action->isSeparator()) {
                shown->setActiveAction(action);
                break;
            }
    }
    shown->popup(at);
}

bool ArcBoxMoves::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool move = modifiers == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down);
        const bool menuKey = (modifiers == Qt::NoModifier && key->key() == Qt::Key_Menu)
                             || (modifiers == Qt::ShiftModifier && key->key() == Qt::Key_F10);
        if (!move && !menuKey)
            return false;
        // Claimed before any shortcut of the window, then acted on as the key itself.
        event->accept();
        if (event->type() == QEvent::ShortcutOverride)
            return true;
        if (move) {
            const int step = key->key() == Qt::Key_Up ? -1 : 1;
            if (m_canMove(step))
                m_move(step);
        } else {
            // On the control the key came from: the one with the keys.
            QWidget* focus = QApplication::focusWidget();
            QWidget* on = focus && (focus == m_box || m_box->isAncestorOf(focus)) ? focus : widget;
            QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(), on->mapToGlobal(QPoint()));
            openMenu(on, &open);
        }
        return true;
    }
    case QEvent::ContextMenu:
        // A field's menu is its own, with the moves added; any other control's, the box's.
        event->accept();
        openMenu(widget, static_cast<QContextMenuEvent*>(event));
        return true;
    default:
        return false;
    }
}

} // namespace ovrin
