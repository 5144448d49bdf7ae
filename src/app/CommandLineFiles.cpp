/*
 * Sorts the command line into options and files, then turns the file arguments into URLs.
 * parseCommandLine makes a single pass and asks qtOption about each dashed argument it does not
 * handle itself, so that a value of Qt's is not taken for a file. commandLineFiles is a separate
 * step that looks at text only and never checks that a file exists.
 */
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
        // An empty path would otherwise resolve to the starting folder.
        if (path.isEmpty())
            continue;
        // Not cleaned as text: after a linked folder, ".." is for the file system to resolve.
        files.append(QUrl::fromLocalFile(start.absoluteFilePath(path)));
    }
    return files;
}

namespace {

// The options Qt takes out of the command line itself (the application object, the xcb
// platform), with a dash or two.
enum class QtOption { none, flag, withValue };

// Expects an argument that starts with a dash.
QtOption qtOption(const QString& argument)
{
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("testability"),
                                   QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"), QStringLiteral("qdevel"),
                                   QStringLiteral("qdebug")};
    static const QStringList withValue{
        QStringLiteral("platform"),    QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),      QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("title"),             QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),        QStringLiteral("session"),            QStringLiteral("style"),
        QStringLiteral("stylesheet"),  QStringLiteral("display"),            QStringLiteral("name"),
        QStringLiteral("visual"),      QStringLiteral("qmljsdebugger")};
    // These carry their value in the same argument, so they count as flags; as withValue,
    // "-style=fusion talk.ovrn" would lose its file.
    static const QStringList withValueAttached{QStringLiteral("style="), QStringLiteral("stylesheet="),
                                               QStringLiteral("qmljsdebugger=")};
    const QString name = argument.mid(argument.startsWith(u"--") ? 2 : 1);
    if (flags.contains(name))
        return QtOption::flag;
    if (withValue.contains(name))
        return QtOption::withValue;
    for (const QString& prefix : withValueAttached) {
        if (name.startsWith(prefix))
            return QtOption::flag;
    }
    return QtOption::none;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    // Starts at the full count, so the index test below stays false until "--" is met.
    line.optionArguments = arguments.size();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a file. For "-h", "--", "-x.ovrn", the "--" sets optionArguments to
        // 1, so index 2 passes the first test and "-x.ovrn" becomes a file; a second "--" would
        // too.
        if (i >= line.optionArguments || argument == u"-" || !argument.startsWith(u'-')) {
            line.files.append(argument);
        } else if (argument == u"--") {
            line.optionArguments = i;
        } else if (argument == u"-h" || argument == u"--help") {
            line.action = CommandLine::Action::help;
        } else if (argument == u"-v" || argument == u"--version") {
            // Help wins in either order: "-h -v" and "-v -h" both end as help.
            if (line.action != CommandLine::Action::help)
                line.action = CommandLine::Action::version;
        } else if (const QtOption option = qtOption(argument);
                   option == QtOption::flag || (option == QtOption::withValue && i + 1 < arguments.size())) {
            // Its value is Qt's too.
            if (option == QtOption::withValue)
                ++i;
        } else if (line.unknown.isEmpty()) {
            line.unknown = argument;
        }
    }
    // Decided after the loop, so a help or version option anywhere before "--" outranks an unknown
    // one.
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
