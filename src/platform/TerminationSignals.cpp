#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ovrin {

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    // Never blocks: with its buffer full, signals enough are already waiting to be read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void quitOnTerminationSignals(QCoreApplication& app, std::function<void()> quit)
{
    // Closed on exec: a program this one starts (the relaunch) holds neither end.
    if (signalPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    // Whatever holds the process after its event loop (a disk that does not answer) holds it no
    // longer than the next signal.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, &endAtOnceOnTerminationSignals);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [quit = std::move(quit)] {
        // One byte a signal: each is answered on its own.
        char byte;
        if (::read(signalPipe[0], &byte, 1) != 1)
            return;
        if (quit)
            quit();
        else
            QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Its terminal closed, the process would end at once and lose what was not yet written; one
    // started to outlive its terminal (nohup) keeps ignoring it.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
}

void endAtOnceOnTerminationSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction taken {};
        if (sigaction(signal, nullptr, &taken) != 0 || taken.sa_handler != onTerminationSignal)
            continue;
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(signal, &byDefault, nullptr);
    }
}

std::array<int, 2> terminationSignalSockets()
{
    return {signalPipe[0], signalPipe[1]};
}

} // namespace ovrin
