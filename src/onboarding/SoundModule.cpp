/*
 * Builds a media player for one local file and turns its signals into the two callbacks; playback
 * begins outside, through the player's play slot.
 */
#include "onboarding/SoundModule.h"

#include <QAudioOutput>
#include <QMediaPlayer>

// C linkage keeps the name unmangled, so a lookup by makePlayerSymbol finds it.
extern "C" Q_DECL_EXPORT QObject* ovrinMakeSoundPlayer(const QString& file, QObject* parent,
                                                       const ovrin::SoundModule::Callbacks& callbacks)
{
    auto* player = new QMediaPlayer(parent);
    player->setAudioOutput(new QAudioOutput(player));
    // Playing means sound came out: the state turns "playing" at once, before decoding.
    QObject::connect(player, &QMediaPlayer::positionChanged, player, [started = callbacks.started](qint64 position) {
        // Holds for each later position too, so started can be called repeatedly during one
        // playback.
        if (position > 0 && started)
            started();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [failed = callbacks.failed](QMediaPlayer::Error, const QString& text) {
                         if (failed)
                             failed(text);
                     });
    player->setSource(QUrl::fromLocalFile(file));
    return player;
}
