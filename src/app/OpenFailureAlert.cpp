#include "app/OpenFailureAlert.h"

#include "document/OvrnError.h"
#include "platform/ErrorBoundary.h"
#include "platform/Json.h"
#include "platform/ZipArchive.h"

#include <QFileInfo>

namespace ovrin {

namespace {

// Whether a format version is one a later Ovrin writes: a higher first or second number.
bool isNewer(const QString& version)
{
    const QStringList pieces = version.split(u'.', Qt::SkipEmptyParts);
    bool major = false, minor = false;
    const int first = pieces.value(0).toInt(&major);
    const int second = pieces.value(1).toInt(&minor);
    return major && (first > 1 || (first == 1 && minor && second >= 2));
}

QString reasonFor(const QString& path, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ZipError& error) {
        if (error.kind() == ZipError::Kind::libraryUnavailable)
            return QStringLiteral("Ovrin cannot read any presentation on this computer: the archive library it "
                                  "reads them with (libzip) could not be loaded. Reinstall Ovrin, or install "
                                  "libzip, then try again.");
    } catch (...) {
    }
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("The file is no longer there: it may have been moved, renamed or deleted.");
    if (file.isDir())
        return QStringLiteral("It is a folder, not a presentation file.");
    if (!file.isReadable())
        return QStringLiteral("You don\u2019t have permission to read it.");
    try {
        std::rethrow_exception(failure);
    } catch (const OvrnError& error) {
        if (error.kind() != OvrnError::Kind::unsupportedVersion)
            return QStringLiteral("The file is damaged, or it is not an Ovrin presentation.");
        if (isNewer(error.text()))
            return QStringLiteral("It was saved by a newer version of Ovrin (file format %1). Update Ovrin to open it.")
                .arg(error.text());
        return QStringLiteral("Its file format (%1) is not one Ovrin can read.").arg(error.text());
    } catch (const ZipError&) {
        return QStringLiteral("The file is damaged, or it is not an Ovrin presentation.");
    } catch (const json::DecodingError&) {
        return QStringLiteral("The file is damaged, or it is not an Ovrin presentation.");
    } catch (...) {
    }
    return QStringLiteral("Ovrin could not read it. ") + ErrorBoundary::textOf(failure);
}

} // namespace

Alert openFailureAlert(const QUrl& url, const std::exception_ptr& failure)
{
    const QString path = url.toLocalFile();
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("The presentation \u201c%1\u201d could not be opened.").arg(QFileInfo(path).fileName());
    alert.informativeText = reasonFor(path, failure);
    alert.buttons = {QStringLiteral("OK")};
    return alert;
}

void alertOpenFailure(QObject* context, const QUrl& url, const std::exception_ptr& failure)
{
    ErrorBoundary::spawn(context, QStringLiteral("Open failure alert"),
                         [alert = openFailureAlert(url, failure)]() -> QCoro::Task<> {
                             auto asking = Prompter::shared().ask(alert);
                             co_await std::move(asking);
                         });
}

} // namespace ovrin
