#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace ovrin {

// On an X server without a window manager (a bare Xvfb, as under `xvfb-run`) nothing gives the
// application's windows the keys: X sends them to the window under the pointer, which Qt does
// not count as having them, so no window is active and no shortcut (Ctrl+Q among them) works,
// while the menus work by the mouse. There this does what a window manager does: a window shown
// while none has the keys, or clicked, takes them, and when the window that had them goes, the
// window it belongs to, else the one that had them before, takes them.
class KeysWithoutWindowManager : public QObject {
public:
    // On X without a window manager, makes one that lives as long as the application.
    static void installWhereNeeded();
    // Whether the application runs on an X server where no window manager holds the screen's
    // WM_S selection; false elsewhere (another platform, or a window manager runs).
    static bool isNeeded();

    explicit KeysWithoutWindowManager(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusWindowChanged(QWindow* window);
    // Gives the keys on from the window `gone`, going away or gone (null).
    void passKeysOn(QWindow* gone);

    QPointer<QWindow> m_focus;
    // The windows that had the keys, the latest last.
    QList<QPointer<QWindow>> m_focusOrder;
};

} // namespace ovrin
