#include "localbackend/DirectorReplies.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/SessionStore.h"
#include "platform/ConsoleMessages.h"
#include "platform/Log.h"
#include "platform/TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Its lines (the access codes among them) go to standard output as they stand.
    ovrin::ConsoleMessages::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ovrin-localbackend"));

    QCommandLineParser parser;
    QString description = QStringLiteral(
        "Answers Ovrin's backend endpoints on 127.0.0.1. Access codes are printed here instead of e-mailed.\n\n"
        "A draft of the arc comes without clarifying questions when the raw thoughts hold the word \"%1\".\n\n"
        "Words in a Director chat message choose the reply (any may be combined):").arg(ovrin::localbackend::ideaDumpNoQuestionsWord());
    // The two-argument arg() fills both places in one pass, so a "%2" inside a word would stay as
    // it is.
    for (const auto& [word, meaning] : ovrin::localbackend::polisherPromptWords())
        description += QStringLiteral("\n  %1: %2").arg(word, meaning);
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("The port to listen on (default 8787; 0 takes a free one, named on the \"Listening on\" line)."),
                                        QStringLiteral("N"), QStringLiteral("8787"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log each request."));
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("The folder, private to you, where the accounts and the sessions issued are kept across runs "
                       "(default: %1); empty: kept only while it runs.").arg(ovrin::SessionStore::defaultFolder()),
        QStringLiteral("DIR"), ovrin::SessionStore::defaultFolder());
    parser.addOption(portOption);
    parser.addOption(quietOption);
    parser.addOption(dataOption);
    // Ends the process itself for --help and for an unknown option, so nothing below runs then.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The upper bound matters because of the quint16 cast below: 65536 would wrap to 0 and
    // silently take a free port.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "ovrin-localbackend: --port needs a number from 0 to 65535\n");
        return 2;
    }

    ovrin::quitOnTerminationSignals(app);
    // Declared after app, so it is destroyed while the application object still exists.
    ovrin::LocalBackend backend;
    backend.setLogsRequests(!parser.isSet(quietOption));
    // An explicitly empty --data arrives here as an empty string, not as the default.
    backend.setDataFolder(parser.value(dataOption));
    QString why;
    // Zero as a result means failure, even though 0 is a valid port to ask for; the reason is then
    // in why.
    if (backend.start(quint16(port), &why) == 0) {
        std::fprintf(stderr, "ovrin-localbackend: cannot listen on 127.0.0.1:%u: %s\n", port, qPrintable(why));
        return 1;
    }
    qCInfo(ovrin::logLocalbackend).noquote() << QStringLiteral("[LocalBackend] Listening on ") + backend.baseURL();
    return app.exec();
}
