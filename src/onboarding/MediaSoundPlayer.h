#pragma once

#include "onboarding/StartupSoundPlayer.h"

#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

namespace ovrin {

// The welcome sound through Qt Multimedia. Decoding is asynchronous: a file the backend
// cannot open is reported through failed() once it knows, and nothing plays.
class MediaSoundPlayer : public StartupSoundPlayer {
    Q_OBJECT

public:
    explicit MediaSoundPlayer(const QString& file, QObject* parent = nullptr);

    void play() override;
    bool hasStarted() const { return m_started; }

private:
    QMediaPlayer* m_player;
    QAudioOutput* m_output;
    bool m_started = false;
};

} // namespace ovrin
