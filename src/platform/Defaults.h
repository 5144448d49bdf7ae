#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>

class QSettings;

namespace ovrin {

// The user-defaults store: typed values under keys such as "app.ovrin.recentFiles".
// The application uses one shared store; tests install an isolated one
// (ScopedShared<Defaults>).
class Defaults : public QObject {
    Q_OBJECT
public:
    // A store backed by an INI file at the given path.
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
    void setStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);

    // Keys present in the store, in no particular order.
    QStringList keys() const;
    // Writes pending changes to disk: each change is written on the next turn of the event loop, and
    // here. False when they could not be written (a full disk): the file stays as it was, the
    // changes stay held for the next write, and the person is told once, until a write succeeds.
    bool sync();
    // Writes pending changes when the event loop ends, so values written while windows
    // close are not lost. The shared store does this, and writes again before the process exits.
    void syncWhenTheApplicationEnds();

Q_SIGNALS:
    void changed(const QString& key);

private:
    QVariant raw(const QString& key) const;
    void write(const QString& key, const QVariant& value);
    void writeSoon();

    std::unique_ptr<QSettings> m_settings;
    QTimer m_writeSoon;
    // Changes since the last write known to have succeeded.
    std::atomic_bool m_pending = false;
    // The writes of the file tried when sync() last looked.
    quint64 m_writesSeen = 0;
    bool m_unsavedSaid = false;
};

} // namespace ovrin
