#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace ovrin {

// Where the application keeps its private files. The private folder stands in for the
// system's temporary folder: it belongs to the user alone (mode 0700), never a shared /tmp. It
// lies in the user's cache folder, which any cleaner may empty: it holds only what a call makes
// and removes again. The pictures of open documents, which must stay while they are open, lie in
// the user's state folder ($XDG_STATE_HOME), private in the same way.
class AppPaths {
public:
    // The private folder, created if needed; throws Error when it cannot be made private
    // (another owner, a symbolic link, or the mode cannot be set).
    static QString privateFolder();
    // Where the single instance keeps its locks and sockets, in the order every start takes the
    // locks: "ovrin" in the user's runtime folder ($XDG_RUNTIME_DIR, where no cleaner of caches
    // and no full cache reaches) where that is a folder of the user's own with mode 0700 that can
    // be written, then this machine's folder in the private folder among the caches ("instance-"
    // and ProcessMark::machineAcrossRestarts(), as a home shared over the network shares its caches
    // with other machines, whose sockets this one cannot reach; the same folder after a restart), each made private as privateFolder is. Both,
    // so that a start whose environment has no runtime folder (su -, cron, a launcher
    // that cleans the environment) meets one that has it through the cache. A runtime folder set
    // but not usable, and a private folder that cannot be made, are left out with a warning
    // saying why. Throws Error, naming the folder, when neither can be used.
    static QStringList instanceFolders();
    // "OvrinImages" in the application's private folder of the user's state folder, where the
    // pictures of presentations live; created if needed, and checked as privateFolder is.
    static QString imagesFolder();
    // This process's folder inside the image folder, named with its mark: the pictures it
    // makes go there, so they can be removed once it has ended.
    static QString ownImagesFolder();
    // Where ownImagesFolder() is, as text: nothing is made or looked at, so any thread may ask.
    static QString ownImagesFolderPath();
    // A fresh work folder inside the private folder, named with this process's mark and
    // removed when the object is destroyed. Work folders of ended processes go first.
    static std::unique_ptr<QTemporaryDir> makeWorkFolder();

    // What processes that have ended (killed, crashed) left in the private folder: their
    // work folders and their folders of pictures. Pictures of earlier versions, which carry
    // no mark, stay. The application calls this once at start-up.
    static void removeLeftoversOfEndedProcesses();

    // What this process keeps in the private folder (its folder of pictures, any work folder
    // it left), removed as it ends normally, once nothing uses them any more. Makes nothing
    // where the process made nothing.
    static void removeOwnFiles();

    // Tests point the private folders somewhere of their own (the folder of pictures inside it);
    // an empty path restores the default.
    static void setBaseForTesting(const QString& base);
};

} // namespace ovrin
