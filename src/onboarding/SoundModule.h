#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The sound module: a library of its own, the one part of the program that links Qt
// Multimedia. Opened when the welcome sound is first played, it keeps Qt Multimedia and
// the audio and codec libraries it brings out of every other start.
namespace ovrin::SoundModule {

struct Callbacks {
    // Sound came out.
    std::function<void()> started;
    // The sound could not be played; with the backend's reason.
    std::function<void(const QString&)> failed;
};

// The module's one function: a player of the file (a QMediaPlayer with its audio output)
// owned by `parent`, started with its "play" slot.
using MakePlayer = QObject* (*)(const QString& file, QObject* parent, const Callbacks& callbacks);
inline constexpr char makePlayerSymbol[] = "ovrinMakeSoundPlayer";

} // namespace ovrin::SoundModule
