#pragma once

#include <QString>
#include <QUrl>

#include <qcorotask.h>

class QWidget;

namespace ovrin {

// The mail links of the settings window to the maker's feedback address, and the one alert
// shown when no mail program takes a link.
class FeedbackMail {
public:
    // "mailto:" the feedback address with the subject and body percent-encoded (a space is
    // "%20", never "+"); an empty URL when none can be formed.
    static QUrl url(const QString& subject, const QString& body);
    // Opens the link; when the system refuses it, tells the user where to write instead.
    static QCoro::Task<void> send(QUrl url, QWidget* about);
    // The "Mail Error" message, naming the address.
    static QString mailErrorMessage();
};

} // namespace ovrin
