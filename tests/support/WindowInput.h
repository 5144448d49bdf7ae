#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace ovrin::test {

// Input as a person gives it: the mouse through the window to whatever lies under the
// pointer (which then holds the grab), the keys to whatever holds the keyboard focus, with
// the window's shortcuts offered each key first. Points are in `widget`'s coordinates.
inline QPoint inWindow(QWidget* widget, QPoint at)
{
    return widget->mapTo(widget->window(), at);
}

inline void pressAt(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, at));
}

inline void moveTo(QWidget* widget, QPoint at)
{
    QTest::mouseMove(widget->window()->windowHandle(), inWindow(widget, at));
}

inline void releaseAt(QWidget* widget, QPoint at)
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, at));
}

inline void clickAt(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, at));
}

// Letters, digits, spaces and punctuation of ASCII, one key each.
inline void typeText(QWidget* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

} // namespace ovrin::test
