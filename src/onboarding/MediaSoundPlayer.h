#pragma once

#include "onboarding/StartupSoundPlayer.h"

#include <QPointer>

namespace ovrin {

// The welcome sound through Qt Multimedia, in the sound module. Decoding is asynchronous: a
// file the backend cannot open, or a module that cannot be opened, is reported through
// failed() once known, and nothing plays.
class MediaSoundPlayer : public StartupSoundPlayer {
    Q_OBJECT

public:
    explicit MediaSoundPlayer(const QString& file, QObject* parent = nullptr);

    void play() override;
    bool hasStarted() const { return m_started; }

private:
    QPointer<QObject> m_player;
    bool m_started = false;
};

} // namespace ovrin
