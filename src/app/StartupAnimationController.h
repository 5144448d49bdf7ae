#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace ovrin {

// The first-launch animation as the application delegate drives it. play() runs the animation
// and calls `completion` on the GUI thread once the centre window shows the view that
// `contentProvider` made. After completion the delegate takes the centre window (it becomes
// the onboarding window) and the audio player (so the sound is not cut off): the controller
// never deletes either once it has handed them out.
class StartupAnimationController : public QObject {
    Q_OBJECT
public:
    using ContentProvider = std::function<QWidget*()>;

    using QObject::QObject;

    virtual void play(ContentProvider contentProvider, std::function<void()> completion) = 0;
    // The 800 x 600 window hosting the provided view; null before play().
    virtual QWidget* centerWindow() const = 0;
    // The player of the intro sound; null when there is none.
    virtual QObject* audioPlayer() const = 0;
};

} // namespace ovrin
