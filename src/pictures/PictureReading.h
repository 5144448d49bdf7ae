#pragma once

#include "pictures/ImageDecoder.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace ovrin {

// The readers themselves, in the calling process: what ImageDecoder's functions do, run where
// they are called. Only the decoder process (ovrin-picture-decoder), the fuzz harnesses and the
// readers' own tests call these; Ovrin's process asks ImageDecoder, which hands every picture from
// outside to a decoder process.
namespace PictureReading {

using Unshown = ImageDecoder::Unshown;

// Loads every reader and what it needs (Qt's image plugins, libheif and its decoders), so that a
// process that then may open no file still reads every kind.
void loadReaders();

// The megabytes Qt's image readers may take for one picture, in Ovrin's process and in its
// decoders alike: the most pixels a picture is decoded to follows from it (maximumPixels).
constexpr int kAllocationLimitMegabytes = 128;
// Holds Qt's image readers in this process to kAllocationLimitMegabytes, whatever
// QT_IMAGEIO_MAXALLOC says; called first in each process, before anything reads a picture.
void holdAllocationLimit();

qint64 maximumPixels();
qint64 maximumDecodingBytes();

std::optional<QImage> decode(const QByteArray& bytes, const QSize& size = QSize());
std::optional<QImage> decodeFile(const QString& path, const QSize& size = QSize());
std::optional<QImage> decodeWithin(const QByteArray& bytes, const QSize& bound);
std::optional<QImage> decodeFileWithin(const QString& path, const QSize& bound);
std::optional<QSize> sizeOfFile(const QString& path);
std::optional<qint64> decodingBytesOfFile(const QString& path, const QSize& size = QSize());
Unshown whyNotShown(const QString& path, const QSize& size = QSize());
std::optional<ImageKind> kindOf(const QByteArray& bytes);
std::optional<ImageKind> kindOfFile(const QString& path);

// The same on a file already open for reading at its start (a descriptor handed over, a memfd):
// at `size` where it is given, else within `bound` where that is given, else at its own size.
std::optional<QImage> decodeOpen(QFile& file, const QSize& size, const QSize& bound);
std::optional<QSize> sizeOf(QFile& file);
std::optional<qint64> decodingBytesOf(QFile& file, const QSize& size);
// Why the open file shows no picture; never unreadable, as it is open.
Unshown whyNotShownOf(QFile& file, const QSize& size);

} // namespace PictureReading

} // namespace ovrin
