#include "app/CommandLineFiles.h"

#include <QDir>

namespace ovrin {

QList<QUrl> commandLineFiles(const QStringList& arguments, const QString& startingFolder)
{
    const QDir start(startingFolder);
    QList<QUrl> files;
    for (const QString& argument : arguments) {
        QString path = argument;
        if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            // A file on another machine ("file://host/...") is not one this process can open.
            if (!url.isValid() || !url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost"))
                continue;
            path = url.path(QUrl::FullyDecoded);
        }
        if (path.isEmpty())
            continue;
        files.append(QUrl::fromLocalFile(QDir::cleanPath(start.absoluteFilePath(path))));
    }
    return files;
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            line.files.append(argument);
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"-h" || argument == u"--help") {
            line.action = CommandLine::Action::help;
        } else if (argument == u"-v" || argument == u"--version") {
            if (line.action != CommandLine::Action::help)
                line.action = CommandLine::Action::version;
        } else if (line.unknown.isEmpty()) {
            line.unknown = argument;
        }
    }
    if (line.action == CommandLine::Action::run && !line.unknown.isEmpty())
        line.action = CommandLine::Action::unknownOption;
    return line;
}

QString commandLineUsage()
{
    return QStringLiteral("Usage: ovrin [OPTION]... [FILE]...\n"
                          "Build a talk story-first and present it. Opens each FILE (an .ovrn presentation),\n"
                          "in the running Ovrin if there is one.\n"
                          "\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n"
                          "  --             end of options: every later argument is a file\n");
}

} // namespace ovrin
