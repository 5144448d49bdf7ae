/*
 * Turns a presentation into file bytes by saving it to a temporary file and reading that back.
 */
#include "create/PresentationFileDocument.h"

#include "document/OvrnFileManager.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUuid>

namespace ovrin {

namespace {

// Removes the file when the scope ends, whichever way it ends.
struct RemovedAtEnd {
    QString path;
    ~RemovedAtEnd() { QFile::remove(path); }
};

} // namespace

QByteArray PresentationFileDocument::fileWrapper() const
{
    // A fresh UUID keeps simultaneous calls from sharing a file.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".ovrn");
    // Declared before the save, so the file is removed even if saving throws, and before the
    // QFile, which is therefore closed first.
    const RemovedAtEnd temporary{QDir(AppPaths::privateFolder()).filePath(name)};
    OvrnFileManager::savePresentation(m_presentation, QUrl::fromLocalFile(temporary.path));
    QFile file(temporary.path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The file \"%1\" couldn't be read: %2").arg(name, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error, so the state is checked separately.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("The file \"%1\" couldn't be read: %2").arg(name, file.errorString()));
    return bytes;
}

} // namespace ovrin
