#pragma once

#include <QObject>
#include <QString>

namespace ovrin {

// Plays the welcome sound once. The animation hands the player to the application, which
// keeps it so the sound is not cut off when the animation ends. Tests give their own.
class StartupSoundPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void play() = 0;

Q_SIGNALS:
    // The sound could not be played (reported before playback started).
    void failed(const QString& error);
};

} // namespace ovrin
