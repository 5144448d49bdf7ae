#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace ovrin::test {

// The desktop's opener (xdg-open) replaced, while this lives, by a shell script of the test's
// that records the address it was given and then runs `ending` (its last lines: what it prints
// and how it exits); with no ending there is no opener at all. PATH holds only its folder.
class StandInOpener {
public:
    StandInOpener()
        : m_path(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(m_bin.path()));
    }
    ~StandInOpener() { qputenv("PATH", m_path); }

    void setEnding(const char* ending)
    {
        QFile::remove(recordPath());
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        script.remove();
        if (!ending)
            return;
        if (!script.open(QIODevice::WriteOnly))
            return;
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(recordPath()) + "'\n" + ending + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // What the opener was asked to open; nothing when it was not run.
    std::optional<QByteArray> opened() const
    {
        QFile record(recordPath());
        if (!record.open(QIODevice::ReadOnly))
            return std::nullopt;
        return record.readAll();
    }

private:
    QString recordPath() const { return m_bin.filePath(QStringLiteral("opened")); }

    QTemporaryDir m_bin;
    QByteArray m_path;
};

} // namespace ovrin::test
