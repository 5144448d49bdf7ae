// Prints its start-up line about the resources, then where they are found, before and after
// the application object exists.
#include "platform/Resources.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    ovrin::Resources::found();
    const QString before = ovrin::Resources::folder();
    QCoreApplication app(argc, argv);
    std::printf("%s\n%s\n", qPrintable(before), qPrintable(ovrin::Resources::folder()));
    return 0;
}
