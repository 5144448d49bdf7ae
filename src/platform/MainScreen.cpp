/*
 * Chooses a screen afresh on each call, so the answer follows changes of active window.
 */
#include "platform/MainScreen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace ovrin {

QScreen* MainScreen::get()
{
    if (const QWidget* active = QApplication::activeWindow(); active && active->screen())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace ovrin
