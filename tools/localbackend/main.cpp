#include "localbackend/LocalBackend.h"
#include "platform/Log.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM stop the server cleanly.
void quitOnTerminationSignals(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ovrin-localbackend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Answers Ovrin's backend endpoints on 127.0.0.1. Access codes are printed here instead of e-mailed."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("The port to listen on (default 8787)."),
                                        QStringLiteral("N"), QStringLiteral("8787"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log each request."));
    parser.addOption(portOption);
    parser.addOption(quietOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        std::fprintf(stderr, "ovrin-localbackend: --port needs a number from 1 to 65535\n");
        return 2;
    }

    quitOnTerminationSignals(app);
    ovrin::LocalBackend backend;
    backend.setLogsRequests(!parser.isSet(quietOption));
    if (backend.start(quint16(port)) == 0) {
        std::fprintf(stderr, "ovrin-localbackend: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    ovrin::logLine(QStringLiteral("[LocalBackend] Listening on ") + backend.baseURL());
    return app.exec();
}
