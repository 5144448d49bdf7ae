#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSettings>

#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace ovrin {

// The user-defaults store: typed values under keys such as "app.ovrin.recentFiles".
// The application uses one shared store; tests install an isolated one
// (ScopedShared<Defaults>).
//
// Other processes may write the same file (a second store, a command-line tool): a write reads the
// file as it stands and puts in it only the keys this store changed (set or removed) since it last
// read or wrote it, and takes in what the others wrote. A list that others change too (the recent
// files, the favourites) is changed entry by entry: what this store added or moved since it last
// read or wrote the file, and the entries it removed on purpose, are applied to the list as the file
// holds it then, so that nobody's entries are lost; the list's bound is applied once, after that. An
// entry missing from this store's list that it did not remove (one its own bound cut off, one it
// never saw) stays. A file that is there but cannot be read (or is past largestFile) is never
// written over: the store says so once, runs with the defaults, and writes only once a read
// before a write succeeds.
class Defaults : public QObject {
    Q_OBJECT
public:
    // A store backed by an INI file at the given path, read here. Where it cannot be read, that is
    // said once the event loop runs.
    explicit Defaults(const QString& filePath, QObject* parent = nullptr);
    ~Defaults() override;

    // The store in use. Created on first use in the user's configuration folder.
    static Defaults& shared();
    // Where the shared store keeps its file; nothing is made or read.
    static QString sharedFilePath();

    bool contains(const QString& key) const;

    // Missing or unreadable values give the default the caller names.
    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 intValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    // A list, changed entry by entry (each text one entry); `most`: how many entries it keeps, the
    // first ones, where the others' entries come in beside this store's; -1 for no bound.
    // `removed`: the entries this change removes on purpose; every other entry missing from `value`
    // stays where another writer has it.
    void setStringList(const QString& key, const QStringList& value, qsizetype most = -1, const QSet<QString>& removed = {});
    void remove(const QString& key);

    // An entry of a list kept as one value: what tells it from the list's other entries, and its value.
    struct Entry {
        QString id;
        QVariant value;
    };
    // How a list kept as one value is parted into its entries and put together again, for a write
    // that changes it entry by entry.
    struct ListForm {
        // The entries of a stored value (an absent one has none); none where it is no such list,
        // and this store's value is then written whole.
        std::function<std::optional<QList<Entry>>(const QVariant&)> parted;
        std::function<QVariant(const QList<QVariant>&)> joined;
        // How many entries the list keeps, the first ones; -1 for no bound.
        qsizetype most = -1;
    };
    // The form of a list of texts, each text an entry and its id, holding `most` entries at most (-1:
    // no bound).
    static ListForm textsForm(qsizetype most = -1);
    // A list kept as one value in the given form (textsForm, for texts), changed entry by entry;
    // `removed`: the ids of the entries this change removes on purpose.
    void setList(const QString& key, const QVariant& value, const ListForm& form, const QSet<QString>& removed = {});
    // What a write puts in the file for a list: what this store changed between `base` (the file's
    // list when it last read or wrote it) and `ours`, applied to `theirs` (the file's list now). An
    // entry this store added or moved stands after the entry it follows here, else first; one whose
    // id is in `removed` goes, unless `ours` holds it; any other stays as `theirs` has it; of an
    // entry both kept, this store's value stands where it changed it. Then the form's bound.
    static QVariant mergedList(const QVariant& base, const QVariant& ours, const QVariant& theirs, const ListForm& form,
                               const QSet<QString>& removed = {});

    // Keys present in the store, in no particular order.
    QStringList keys() const;
    // The file the store is kept in.
    QString fileName() const { return m_path; }

    // Writes pending changes now, waiting a few seconds at most for the disk. Changes are otherwise
    // written in batches on a worker, about once a second while they come. False when they could
    // not be written (a full disk) or the disk did not answer in time: the file stays as it was,
    // the changes stay held for the next write, and the person is told once, until a write succeeds.
    // Any thread may call it.
    bool sync();
    // The same without waiting on this thread, for the quit: done once the changes made until the
    // call are written, or with why they are not, after a few seconds at most.
    QCoro::Task<std::optional<QString>> saved();
    // A mark of the changes made so far, and whether every change made until it was taken is
    // written: a question about changes the disk has not taken goes once a late write lands.
    quint64 changesSoFar() const;
    bool written(quint64 changes) const;
    // What the person can do so that the changes can be written, for why they last were not
    // ("make room on the disk"), to follow "cancel," in the quit's question.
    QString unsavedRemedy() const;
    // The changes not written so far are let go: nothing more waits for them.
    void forgetUnsaved();
    // Tries the write of the changes not written so far again, unless one is under way, for a
    // question about them that stands while they are not (room made on the disk meanwhile); a
    // failure is not said again. writeEnded() tells its end.
    void writeAgain();
    // Writes pending changes when the event loop ends, so values written while windows
    // close are not lost. The shared store does this, and writes again as the application object
    // goes and as the process exits (also through exit(), as when the display is lost).
    void syncWhenTheApplicationEnds();
    // The write at the application's end, from any thread: what cannot be written is said on the
    // terminal, even where it was said before. All of the end's writes together wait longestWait
    // at most.
    void syncAtTheEnd();

    // How long a write may keep sync() or saved() waiting.
    static constexpr std::chrono::milliseconds longestWait{4000};
    // The largest settings file read: past it, the file is said as one that cannot be read and is
    // never written over. Real settings are a few kilobytes; earlier versions kept whole theme
    // libraries there, 100 MB of them, which are still read.
    static constexpr qint64 largestFile = qint64(128) << 20;
    // The least time between two writes while changes keep coming.
    static constexpr std::chrono::milliseconds batchInterval{1000};

Q_SIGNALS:
    void changed(const QString& key);
    // A write on the worker has ended and its outcome been taken in (for saved()).
    void writeEnded();

private:
    struct Write;

    QVariant raw(const QString& key) const;
    void write(const QString& key, const QVariant& value, const ListForm* list = nullptr, const QSet<QString>& removed = {});
    // Marks a change for the next batch.
    void writeSoon();
    // Puts a write of the changes so far on the worker; any thread.
    std::shared_ptr<Write> queueWrite(bool saidByCaller = false);
    void startWrite(bool saidByCaller = false);
    // Writes the changes so far and waits for them until `deadline`, touching nothing of this
    // object's thread (its timer, the watchers of its writes); any thread.
    bool writeNow(QDeadlineTimer deadline);
    // Waits, on this thread, until the write under way has ended; false once `deadline` passed.
    bool awaitWrite(QDeadlineTimer deadline);
    // Takes in a successful write: its changes saved, and what other writers put in the file held
    // here, unless a later write was taken in already. The keys taken in, to be told of.
    QStringList takeInWritten(const Write& ended);
    // Tells of keys taken in, on this object's thread.
    void tell(const QStringList& keys);
    // Notes a write's outcome for the next question and what is said; any thread.
    void noteOutcome(int error, bool atRead);
    void takeOutcome(const std::shared_ptr<Write>& ended);
    bool unsaved() const;
    // Under m_lock.
    QString unsavedText(int code) const;
    void sayUnsaved(int code);
    void sayUnreadable(int code);

    const QString m_path;
    mutable QMutex m_lock;
    // The values, under m_lock: any thread reads and sets them; only the worker's copy is written.
    QSettings::SettingsMap m_values;
    // The keys (as stored) set or removed since the file was last read or written, under m_lock,
    // with the version of their latest change.
    QHash<QString, quint64> m_changed;
    // The lists changed entry by entry, by key as stored, under m_lock.
    QHash<QString, ListForm> m_lists;
    // The entries of those lists removed on purpose since the file was last read or written, by
    // key as stored and entry id, with the version of their removal; under m_lock.
    QHash<QString, QHash<QString, quint64>> m_removed;
    // What the file held when this store last read it or took a write in, under m_lock: the base
    // of the lists' changes.
    QSettings::SettingsMap m_read;
    // Its text then, under m_lock.
    QByteArray m_readText;
    // The writes queued so far, numbered in the order they run, and the latest one taken in;
    // under m_lock.
    quint64 m_writesQueued = 0;
    quint64 m_writeTakenIn = 0;
    quint64 m_version = 0;
    // The changes the last successful write held.
    quint64 m_savedVersion = 0;
    QTimer m_batch;
    std::shared_ptr<Write> m_writing;
    // The error number of the last write that ended, 0 where it was written. This and the three
    // below under m_lock: a sync() on another thread notes its outcome too.
    int m_lastError = 0;
    // The last write ended before it began: the file could not be read.
    bool m_lastErrorAtRead = false;
    bool m_unsavedSaid = false;
    // The application is ending: what is not written now is lost, and said so once more.
    bool m_ending = false;
    bool m_endSaid = false;
    // How long the end's writes may still wait for the disk, together; under m_lock.
    std::chrono::milliseconds m_endWaitLeft = longestWait;
};

} // namespace ovrin
