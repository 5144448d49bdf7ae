#pragma once

#include <QString>

namespace ovrin {

// The folder of the application's resources (fonts, symbols, images, sounds), found in one
// place for everything that reads them. It is found relative to the running binary only: the
// build tree has the layout of an install (bin/ovrin beside share/ovrin and lib/ovrin), so a
// build and an install, moved or not, read their own resources and nothing of another tree.
class Resources {
public:
    // The environment variable OVRIN_RESOURCES_DIR, else share/ovrin under prefix(); that
    // folder even when it is missing, so that what is missing can be named.
    static QString folder();
    // The folder the running binary is installed under: the nearest folder above the binary's
    // own that holds share/ovrin (the prefix for bin/ovrin; the build tree for its tests and
    // benchmarks, one or two levels deeper), else the folder above the binary's own.
    static QString prefix();
    // Where the font packages are: fonts/<package>/files/.
    static QString fontsFolder();
    // Where the symbols are: symbols/<weight>/<name>.svg.
    static QString symbolsFolder();
    // A path inside the resources folder.
    static QString path(const QString& relative);
    // Whether the resources folder exists; the first call names it in a log line, and says
    // when it is missing.
    static bool found();
};

} // namespace ovrin
