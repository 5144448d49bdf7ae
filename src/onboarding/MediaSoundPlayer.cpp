/*
 * Plays a sound through an object made by a separately loaded library. The library is resolved
 * once, on first use, and each player then asks it for an object of its own. That object is driven
 * by method name and answers through two callbacks, so no type from the library is needed here.
 */
#include "onboarding/MediaSoundPlayer.h"

#include "onboarding/SoundModule.h"
#include "platform/Resources.h"

#include <QDir>
#include <QLibrary>
#include <QTimer>

namespace ovrin {

namespace {

// The error is filled only when makePlayer is null.
struct Module {
    SoundModule::MakePlayer makePlayer = nullptr;
    QString error;
};

// Under the program's own prefix, in the build tree as in an install.
const Module& module()
{
    // Runs once, so a failed load is remembered and later players report the same error.
    // QLibrary's destructor does not unload, which keeps the resolved pointer valid.
    static const Module loaded = [] {
        QLibrary library(QDir(Resources::prefix()).filePath(QStringLiteral(OVRIN_SOUND_MODULE)));
        Module made;
        made.makePlayer = reinterpret_cast<SoundModule::MakePlayer>(library.resolve(SoundModule::makePlayerSymbol));
        if (!made.makePlayer)
            made.error = QStringLiteral("The sound module cannot be opened: ") + library.errorString();
        return made;
    }();
    return loaded;
}

} // namespace

MediaSoundPlayer::MediaSoundPlayer(const QString& file, QObject* parent) : StartupSoundPlayer(parent)
{
    const Module& sound = module();
    if (!sound.makePlayer) {
        // Emitted from the event loop because nobody can be connected to failed() yet during
        // construction.
        QTimer::singleShot(0, this, [this, error = sound.error] { Q_EMIT failed(error); });
        return;
    }
    SoundModule::Callbacks callbacks;
    callbacks.started = [this] { m_started = true; };
    // Once playback has started, a later failure is not reported.
    callbacks.failed = [this](const QString& text) {
        if (!m_started)
            Q_EMIT failed(text);
    };
    m_player = sound.makePlayer(file, this, callbacks);
}

void MediaSoundPlayer::play()
{
    if (m_player)
        QMetaObject::invokeMethod(m_player, "play");
}

} // namespace ovrin
