/*
 * Forms a mailto link to the feedback address and opens it through UrlOpener, handing along the
 * warning to show on failure.
 */
#include "preferences/FeedbackMail.h"

#include "platform/MakerLinks.h"
#include "platform/Prompter.h"
#include "platform/UrlOpener.h"

namespace ovrin {

QUrl FeedbackMail::url(const QString& subject, const QString& body)
{
    // Subject and body are encoded separately, so an "&" in the text cannot start a new field: "a
    // & b" becomes "a%20%26%20b".
    const QByteArray text = "mailto:" + QByteArray(MakerLinks::feedbackAddress) + "?subject=" + QUrl::toPercentEncoding(subject)
                          + "&body=" + QUrl::toPercentEncoding(body);
    const QUrl link = QUrl::fromEncoded(text, QUrl::StrictMode);
    return link.isValid() ? link : QUrl();
}

QString FeedbackMail::mailErrorMessage()
{
    return QStringLiteral("It seems we encountered an error directing you to your mail client. You can still send your feedback at ")
         + QString::fromLatin1(MakerLinks::feedbackAddress);
}

// The link is taken by value, so the coroutine owns it after the caller's temporary is gone.
QCoro::Task<void> FeedbackMail::send(QUrl url, QWidget* about)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("Mail Error");
    alert.informativeText = mailErrorMessage();
    auto opening = UrlOpener::openOrTell(std::move(url), about, std::move(alert));
    co_await std::move(opening);
}

} // namespace ovrin
