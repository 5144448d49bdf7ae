/*
 * Tests the welcome sound from two sides: the shipped file is decoded and its length and loudness
 * measured, and the player is given a file it cannot play. Both work asynchronously, so signal
 * handlers write into local variables while qWaitFor keeps the event loop running for up to 20
 * seconds.
 */
#include "onboarding/MediaSoundPlayer.h"
#include "platform/Resources.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

// The shipped welcome sound decodes (a missing MP3 decoder fails here) to a few seconds of
// audible sound.
TEST(StartupSound, TheShippedSoundDecodesToAudibleSoundOfItsLength)
{
    QAudioDecoder decoder;
    QAudioFormat format;
    // Float samples in one channel can be compared with fixed levels, and each sample then stands
    // for one moment of the sound.
    format.setSampleFormat(QAudioFormat::Float);
    format.setChannelCount(1);
    format.setSampleRate(22050);
    decoder.setAudioFormat(format);
    decoder.setSource(QUrl::fromLocalFile(ovrin::Resources::path(QStringLiteral("sounds/ovrin_intro.mp3"))));
    double seconds = 0;
    float peak = 0;
    double sumSquares = 0;
    qint64 samples = 0;
    bool finished = false;
    QString error;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
        const QAudioBuffer buffer = decoder.read();
        // QAudioBuffer gives its duration in microseconds.
        seconds += buffer.duration() / 1e6;
        // A buffer in another format adds to the length but not to the samples, since reading it
        // as float would be wrong. If all were like that, the check that samples is above 0 would
        // stop the test.
        if (buffer.format().sampleFormat() != QAudioFormat::Float)
            return;
        const float* data = buffer.constData<float>();
        for (qsizetype i = 0; i < buffer.sampleCount(); ++i) {
            peak = std::max(peak, std::abs(data[i]));
            sumSquares += double(data[i]) * data[i];
            ++samples;
        }
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, [&] { finished = true; });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error),
                     [&] { error = decoder.errorString(); });
    decoder.start();
    // An error ends the wait too, so the next line can report its text instead of running into the
    // time limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished || !error.isEmpty(); }, 20000));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_NEAR(seconds, 4.2, 0.3);
    // Must hold before the division by samples below.
    ASSERT_GT(samples, 0);
    EXPECT_GT(peak, 0.2f);
    // The root mean square looks at the whole sound. A single click in a silent file could pass
    // the peak check but not this one.
    EXPECT_GT(std::sqrt(sumSquares / samples), 0.02);
}

// The player opens the sound module (which alone links Qt Multimedia) and hears back from its
// backend: a file that is no sound fails with the backend's reason, not the module's.
TEST(StartupSound, ThePlayerReachesTheMediaBackendThroughTheSoundModule)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("not-a-sound.mp3"));
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
    // The file exists and is not empty, so the failure comes from its content and not from a
    // missing file.
    bytes.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes before the player opens the file.
    bytes.close();
    ovrin::MediaSoundPlayer player(file);
    std::optional<QString> failure;
    QObject::connect(&player, &ovrin::StartupSoundPlayer::failed, [&](const QString& error) { failure = error; });
    player.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failure.has_value(); }, 20000));
    EXPECT_FALSE(failure->contains(QStringLiteral("sound module"))) << failure->toStdString();
    // Calling play does not count as having started when the sound turns out to be unplayable.
    EXPECT_FALSE(player.hasStarted());
}
