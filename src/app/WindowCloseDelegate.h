#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace ovrin {

// Watches one window and reports an accepted close to its callback, so whoever keeps the
// window can forget it. It lives as a child of the window, so exactly as long as the window.
class WindowCloseDelegate : public QObject {
    Q_OBJECT
public:
    // Whether a close the user asks for (the title bar's button, the window manager) is let
    // through; a close from the program always is. Where it is not, `instead` (when given) runs
    // in its place, so that the close still does what the window stands for.
    enum class UserClose { allowed, ignored };

    WindowCloseDelegate(QWidget* window, std::function<void()> onClose, UserClose userClose = UserClose::allowed,
                        std::function<void()> instead = {});

    // Closes the window as its title bar's close button does (File > Close Window): the close
    // counts as the user's.
    static void closeAsTheUser(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close the user asked for, before the window decides.
    virtual void windowShouldClose() {}
    // The window accepted its close.
    virtual void windowWillClose();

    QWidget* window() const { return m_window; }

private:
    QWidget* m_window;
    std::function<void()> m_onClose;
    UserClose m_userClose;
    std::function<void()> m_instead;
};

} // namespace ovrin
