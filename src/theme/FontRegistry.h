#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <optional>

namespace ovrin {

// Makes the shipped font files known to fontconfig, and through it to Qt, which then offers
// every named weight instance of a variable font as a style of its own. Qt reads fontconfig's
// list once, so every program registers at start-up, before it makes its application object
// (main, the test and benchmark mains). A registration that comes after Qt listed its fonts
// makes Qt list them again; if the fonts still do not show, it fails loudly: a log line, a
// false result and failure(), never a silent fall-back to a system face. Scanning the files
// is most of a start's work, so what it finds is kept in the user's cache folder (a folder of
// links to the files with fontconfig's cache of it, named after the files and rules): only
// the first start scans, and every start has all the faces before its application object.
class FontRegistry {
public:
    // One face as shipped: the files of its Latin and Latin-extended subsets, registered
    // under families of our own so that no installed font of the same name can stand in.
    struct Face {
        QString postScriptName;
        QString family;
        // The family of the Latin-extended subset, used for the characters the first lacks;
        // empty when one file holds both.
        QString extendedFamily;
        bool italic = false;
        // The weight of the face when no weight axis value is given.
        int defaultWeight = 400;
        QStringList files;
    };

    static FontRegistry& shared();

    // Registers the fonts once; with an application object, also checks that Qt lists them.
    // True when they are registered (and listed, with an application).
    bool ensureRegistered();
    // Why the fonts cannot be drawn, once a registration has failed; none while all is well.
    std::optional<QString> failure() const;

    // Where the font packages are.
    static QString fontsFolder();
    // Every file of the shipped fonts, once each: the font files and each package's licence,
    // what the build stages and installs.
    static QStringList shippedFiles();

    // The shipped face of a PostScript name from the family table; none for any other name.
    std::optional<Face> face(const QString& postScriptName) const;
    // The style name a face of a weight (100 to 900) is registered under: "Thin", "Bold Italic".
    static QString styleName(int weight, bool italic);
    // Whether Qt can draw the face with the shipped files.
    bool isAvailable(const Face& face);
    // The weights (100 to 900) Qt offers for the face, ascending: its named instances, or
    // its files of one weight each. Empty when the face is not available.
    QList<int> weights(const Face& face);
    // The offered weight a wanted one is drawn with when the face lacks it, by the rule of
    // style sheets: up to 500 for a wanted 400 to 500, then lighter, then heavier; lighter
    // first below 400; heavier first above 500. The wanted weight itself when none is offered.
    static int closestWeight(const QList<int>& offered, int wanted);

private:
    FontRegistry();
    void registerOnce();
    void attachToQt();
    void addFiles();
    void fail(const QString& reason);
    bool qtListsShippedFonts();
    bool isListed(const Face& face);

    QList<Face> m_faces;
    std::once_flag m_once;
    bool m_registered = false;
    QStringList m_files;
    // The folder of links the files are registered from, through fontconfig's cache of it;
    // empty when they are registered one by one.
    QString m_linkFolder;
    std::once_flag m_qtOnce;
    std::optional<QString> m_failure;
    // Set when Qt threw its font list away; the families are looked up again.
    std::atomic<bool> m_qtListStale = false;
    std::mutex m_familiesMutex;
    std::optional<QSet<QString>> m_qtFamilies;
    QHash<QString, QList<int>> m_weights;
};

} // namespace ovrin
