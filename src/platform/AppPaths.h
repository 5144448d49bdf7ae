#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace ovrin {

// Where the application keeps its private files. The private folder stands in for the
// system's temporary folder: it belongs to the user alone (mode 0700), never a shared /tmp.
class AppPaths {
public:
    // The private folder, created if needed; throws Error when it cannot be made private
    // (another owner, a symbolic link, or the mode cannot be set).
    static QString privateFolder();
    // "OvrinImages" inside the private folder, where the images of presentations live.
    static QString imagesFolder();
    // A fresh work folder inside the private folder, removed when the object is destroyed.
    static std::unique_ptr<QTemporaryDir> makeWorkFolder();

    // Tests point the private folder somewhere of their own; an empty path restores the default.
    static void setBaseForTesting(const QString& base);
};

} // namespace ovrin
