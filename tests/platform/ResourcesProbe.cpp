// Prints its start-up line about the resources (a debug line unless they are missing), then where they are found, before and after
// the application object exists.
#include "platform/ConsoleMessages.h"
#include "platform/Resources.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // As the application: its own lines on standard output.
    ovrin::ConsoleMessages::install();
    ovrin::Resources::found();
    const QString before = ovrin::Resources::folder();
    QCoreApplication app(argc, argv);
    std::printf("%s\n%s\n", qPrintable(before), qPrintable(ovrin::Resources::folder()));
    return 0;
}
