#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace ovrin {

// Base of every error the application throws; carries the text a user may be shown. A failure
// the system reported (writing a file) also carries the system's error number, so that whoever
// tells the person can name the cause in plain words (a full disk, a read-only disk).
class Error : public std::exception {
public:
    explicit Error(QString message, int systemError = 0)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_systemError(systemError)
    {
    }

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // The errno value of the failure the system reported; 0 for none.
    int systemError() const noexcept { return m_systemError; }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_systemError = 0;
};

// What a system error number means, in plain words that follow a colon in a sentence: "there is
// no space left on the disk", "the disk is read-only", "too many files open", else the system's
// own words in lower case ("permission denied"); empty for none.
QString plainCause(int systemError);

} // namespace ovrin
