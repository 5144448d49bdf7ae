#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ovrin {

// The files named on the command line, as file URLs of absolute paths: `arguments` are the
// ones Qt leaves after the program's name, each a path or a "file:" URL; relative ones are
// taken from `startingFolder`. Empty arguments and URLs of other hosts are left out.
QList<QUrl> commandLineFiles(const QStringList& arguments, const QString& startingFolder);

// The command line after the program's name, read before Qt sees it: "-h"/"--help" and
// "-v"/"--version" win over everything else; Qt's own options ("-style fusion",
// "--platform xcb") are left to Qt with their values; any other argument starting with "-" is
// an unknown option, unless it comes after "--" (which lets a file named "-x.ovrn" be opened).
// The rest name files.
struct CommandLine {
    enum class Action { run, help, version, unknownOption };
    Action action = Action::run;
    QStringList files;
    // The first unknown option; an option of Qt's without its value is one too.
    QString unknown;
    // How many arguments come before "--": Qt is shown only these, so that it takes no file
    // after it for an option of its own.
    qsizetype optionArguments = 0;
};
CommandLine parseCommandLine(const QStringList& arguments);
// What --help prints.
QString commandLineUsage();

} // namespace ovrin
