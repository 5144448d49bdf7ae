#include "preferences/FeedbackMail.h"

#include "platform/MakerLinks.h"
#include "platform/Prompter.h"
#include "platform/UrlOpener.h"

namespace ovrin {

QUrl FeedbackMail::url(const QString& subject, const QString& body)
{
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

QCoro::Task<void> FeedbackMail::send(QUrl url)
{
    if (url.isEmpty() || UrlOpener::open(url))
        co_return;
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("Mail Error");
    alert.informativeText = mailErrorMessage();
    alert.buttons = {QStringLiteral("Ok")};
    auto asking = Prompter::shared().ask(alert);
    co_await std::move(asking);
}

} // namespace ovrin
