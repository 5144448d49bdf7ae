#pragma once

#include <QString>

namespace ovrin {

// The folder of the application's resources (fonts and icons from npm, images), found in one
// place for everything that reads them.
class Resources {
public:
    // The environment variable OVRIN_RESOURCES_DIR, else the resources of the source tree
    // this was built from.
    static QString folder();
    // Where npm put the packages (fonts and icons).
    static QString packagesFolder();
    // A path inside the resources folder.
    static QString path(const QString& relative);
};

} // namespace ovrin
