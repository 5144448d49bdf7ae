// Prints the resource files the program reads from its fonts and symbols folders, one a line,
// relative to the resources folder: the build stages exactly these (StageResources.cmake).
#include "platform/Icons.h"
#include "platform/Resources.h"
#include "theme/FontRegistry.h"

#include <QDir>

#include <cstdio>

int main()
{
    const QDir folder(ovrin::Resources::folder());
    for (const QString& file : ovrin::FontRegistry::shippedFiles() + ovrin::Icons::files())
        std::printf("%s\n", qPrintable(folder.relativeFilePath(file)));
    return 0;
}
