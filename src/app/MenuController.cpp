/*
 * Gives windows their menus from one shared set of actions and tells the coordinator when a window
 * without a document becomes active. The typed installMenuBar asks m_commands for the menus of a
 * window's kind and adds them to a bar made by the static overload, which places the bar and gives
 * it the F10 shortcut. Windows without a bar get the actions themselves, all at once through
 * addActionsTo or one on focus through giveToFocusedWindows.
 */
#include "app/MenuController.h"

#include "app/CommandCoordinator.h"
#include "platform/Updater.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWindow>

#include <algorithm>

namespace ovrin {

namespace {

// Reports the watched window as having no document whenever it becomes active.
class NoDocumentFocus : public QObject {
public:
    // The window is the filter's parent, so the filter dies with it and eventFilter can recognise
    // it by parent(). The coordinator is only referenced and must outlive the window.
    NoDocumentFocus(QWidget* window, CommandCoordinator& coordinator) : QObject(window), m_coordinator(coordinator)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched == parent())
            m_coordinator.unregisterWindow();
        return QObject::eventFilter(watched, event);
    }

private:
    CommandCoordinator& m_coordinator;
};

} // namespace

MenuController::MenuController(CommandCoordinator& coordinator, Updater& updater, QObject* parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_commands(coordinator, updater)
{
}

void MenuController::reportNoDocumentWhenActive(QWidget* window)
{
    new NoDocumentFocus(window, m_coordinator);
    // A window that is active already sends no WindowActivate until it is left and entered again,
    // so its state is reported at once.
    if (window->isActiveWindow())
        m_coordinator.unregisterWindow();
}

MenuController& MenuController::shared()
{
    return SharedInstance<MenuController>::get(
        [] { return new MenuController(CommandCoordinator::shared(), Updater::shared()); });
}

QMenuBar* MenuController::installMenuBar(QWidget* window, WindowType kind)
{
    // The bar is made before its menus because menusFor needs it as the owner of an editor's
    // Insert and Play.
    QMenuBar* bar = installMenuBar(window, QList<QMenu*>());
    for (QMenu* menu : m_commands.menusFor(kind, bar))
        bar->addMenu(menu);
    if (kind == WindowType::none)
        reportNoDocumentWhenActive(window);
    return bar;
}

QMenuBar* MenuController::installMenuBar(QWidget* window, const QList<QMenu*>& menus)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menuBar"));
    // addMenu does not take ownership of a menu, which lets several bars show the same one.
    for (QMenu* menu : menus)
        bar->addMenu(menu);
    if (auto* main = qobject_cast<QMainWindow*>(window))
        main->setMenuBar(bar);
    else if (window->layout())
        window->layout()->setMenuBar(bar);
    // F10 opens the first menu shown with its first item taken, as a title's letter opens its
    // menu: the arrows, Return and Escape work there.
    auto* openFirst = new QShortcut(QKeySequence(Qt::Key_F10), bar);
    openFirst->setObjectName(QStringLiteral("openFirstMenuShortcut"));
    QObject::connect(openFirst, &QShortcut::activated, bar, [bar] {
        const auto usable = [](const QAction* action) {
            return !action->isSeparator() && action->isVisible() && action->isEnabled();
        };
        const QList<QAction*> titles = bar->actions();
        const auto title = std::find_if(titles.begin(), titles.end(),
                                        [&](const QAction* action) { return action->menu() && usable(action); });
        if (title == titles.end())
            return;
        // This opens the menu without choosing an item, so one is chosen below. The items are read
        // only after the opening, when aboutToShow handlers such as the one for Paste have run.
        bar->setActiveAction(*title);
        QMenu* menu = (*title)->menu();
        const QList<QAction*> items = menu->actions();
        if (const auto item = std::find_if(items.begin(), items.end(), usable); item != items.end())
            menu->setActiveAction(*item);
    });
    return bar;
}

void MenuController::giveToFocusedWindows(QAction* action)
{
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, action, [action](QWindow* focused) {
        if (!focused)
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() != focused || qobject_cast<QMenu*>(window) || window->findChild<QMenuBar*>())
                continue;
            const QList<QAction*> held = window->actions();
            // Two actions with the same shortcut in one window would make the key ambiguous and
            // neither would fire. The test also matches the action itself, so a second focus adds
            // nothing.
            if (std::none_of(held.cbegin(), held.cend(), [action](const QAction* one) { return one->shortcut() == action->shortcut(); }))
                window->addAction(action);
        }
    });
}

void MenuController::addActionsTo(QWidget* window)
{
    window->addActions(m_commands.actions());
    reportNoDocumentWhenActive(window);
}

void MenuController::showDocumentMenus(QWidget* window, bool shown)
{
    // The object name must stay the one installMenuBar sets, or no bar is found and the menus keep
    // their state.
    for (auto* bar : window->findChildren<QMenuBar*>(QStringLiteral("menuBar"), Qt::FindDirectChildrenOnly)) {
        for (QAction* title : bar->actions()) {
            const QString name = title->menu() ? title->menu()->objectName() : QString();
            if (name == QStringLiteral("insertMenu") || name == QStringLiteral("playMenu")) {
                // Disabled as well: a hidden title's underlined letter would still open it.
                title->setVisible(shown);
                title->setEnabled(shown);
            }
        }
    }
}

} // namespace ovrin
