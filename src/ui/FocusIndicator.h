#pragma once

#include <QObject>
#include <QPointer>

class QApplication;
class QFocusFrame;
class QWidget;

namespace ovrin {

// Shows where the keyboard focus is once the keyboard moves it: one ring, drawn by the
// application's style, around the focus widget of every control that shows no focus of its
// own (AppStyle::drawsOwnFocus). A press of the mouse hides it until Tab moves the focus again,
// so clicking leaves no rings behind.
class FocusIndicator : public QObject {
    Q_OBJECT
public:
    static void install(QApplication& application);

    // The control ringed now, if any.
    static QWidget* ringedWidget();

    // Gives the keys to the first control of `view` in the tab order that is enabled and
    // visible in it (a step's field, a welcome's Start). In a window not yet active it becomes
    // the control the window gives the keys to.
    static void focusFirstControl(QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusIndicator(QObject* parent);
    void follow(QWidget* widget);

    QPointer<QFocusFrame> m_frame;
    bool m_keyboard = false;
};

} // namespace ovrin
