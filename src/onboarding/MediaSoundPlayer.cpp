#include "onboarding/MediaSoundPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace ovrin {

MediaSoundPlayer::MediaSoundPlayer(const QString& file, QObject* parent) : StartupSoundPlayer(parent)
    , m_player(new QMediaPlayer(this))
    , m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    // Playing means sound came out: the state turns "playing" at once, before decoding.
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (position > 0)
            m_started = true;
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        if (!m_started)
            Q_EMIT failed(text);
    });
    m_player->setSource(QUrl::fromLocalFile(file));
}

void MediaSoundPlayer::play()
{
    m_player->play();
}

} // namespace ovrin
