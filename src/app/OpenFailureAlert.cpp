#include "app/OpenFailureAlert.h"

#include "document/OvrnError.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileAccess.h"
#include "platform/Json.h"
#include "platform/SystemError.h"
#include "platform/Text.h"
#include "platform/WorkerThread.h"
#include "platform/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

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

// Why the system would not let it be read, in words: the cause, and that the file may well be fine.
QString systemReason(int code)
{
    QString advice;
    switch (causeOf(code)) {
    case SystemCause::tooManyFiles:
        advice = QStringLiteral("Close some windows or other programs, then open it again.");
        break;
    case SystemCause::noSpace:
        advice = QStringLiteral("Make some room on the disk, then open it again.");
        break;
    default:
        advice = QStringLiteral("Open it again once that is put right.");
        break;
    }
    return QStringLiteral("Ovrin could not read it: %1. The file itself may be fine. %2").arg(plainCause(code), advice);
}

QString damaged()
{
    return QStringLiteral("The file is damaged, or it is not an Ovrin presentation.");
}

QString reasonFor(const QString& path, const std::exception_ptr& failure)
{
    int code = 0;
    try {
        std::rethrow_exception(failure);
    } catch (const ZipError& error) {
        if (error.kind() == ZipError::Kind::libraryUnavailable)
            return QStringLiteral("Ovrin cannot read any presentation on this computer: the archive library it "
                                  "reads them with (libzip) could not be loaded. Reinstall Ovrin, or install "
                                  "libzip, then try again.");
        code = error.systemError();
    } catch (const Error& error) {
        code = error.systemError();
    } catch (...) {
    }
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        const int missing = errno;
        if (missing == ENOENT || missing == ENOTDIR)
            return QStringLiteral("The file is no longer there: it may have been moved, renamed or deleted.");
        if (missing != EACCES)
            return systemReason(missing);
    } else if (S_ISDIR(info.st_mode)) {
        return QStringLiteral("It is a folder, not a presentation file.");
    }
    if (!QFileInfo(path).isReadable())
        return QStringLiteral("You don\u2019t have permission to read it.");
    // A failure the system reported (too many files open, a full disk, a disk error) says nothing
    // about the file: it is named, and only a file whose content is wrong is called damaged.
    if (code != 0)
        return systemReason(code);
    try {
        std::rethrow_exception(failure);
    } catch (const NotAFileError&) {
        return QStringLiteral("It is not a file Ovrin can open.");
    } catch (const OvrnError& error) {
        // What is past a cap names itself: the file may be sound, only more than Ovrin opens.
        if (error.kind() == OvrnError::Kind::tooLarge)
            return QStringLiteral("It holds more than Ovrin can open: %1.").arg(text::elided(error.text()));
        if (error.kind() != OvrnError::Kind::unsupportedVersion)
            return damaged();
        const QString version = text::elided(error.text());
        if (isNewer(error.text()))
            return QStringLiteral("It was saved by a newer version of Ovrin (file format %1). Update Ovrin to open it.")
                .arg(version);
        return QStringLiteral("Its file format (%1) is not one Ovrin can read.").arg(version);
    } catch (const ZipError&) {
        return damaged();
    } catch (const json::DecodingError&) {
        return damaged();
    } catch (...) {
    }
    // Its text may hold a name from the file, which the reader cuts to a sane length; the whole
    // is cut too, with room for what is said around such a name.
    return QStringLiteral("Ovrin could not read it. ")
           + text::elided(ErrorBoundary::textOf(failure), 3 * text::kShownTextLength);
}

QString nameOf(const QUrl& url)
{
    return text::elided(QFileInfo(url.toLocalFile()).fileName());
}

} // namespace

Alert openFailureAlert(const QUrl& url, const std::exception_ptr& failure)
{
    const QString path = url.toLocalFile();
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("The presentation \u201c%1\u201d could not be opened.").arg(nameOf(url));
    alert.informativeText = reasonFor(path, failure);
    alert.buttons = {QStringLiteral("OK")};
    return alert;
}

Alert openFailuresAlert(const OpenFailures& failures, qsizetype asked)
{
    if (failures.size() == 1)
        return openFailureAlert(failures.constFirst().first, failures.constFirst().second);
    QStringList names;
    QStringList reasons;
    QStringList details;
    for (const auto& [url, failure] : failures) {
        names << QStringLiteral("\u201c%1\u201d").arg(nameOf(url));
        reasons << reasonFor(url.toLocalFile(), failure);
        details << url.toLocalFile() + QStringLiteral(": ") + reasons.constLast();
    }
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = qsizetype(failures.size()) >= asked
                        ? QStringLiteral("None of the %1 presentations could be opened.").arg(failures.size())
                        : QStringLiteral("%1 of the %2 presentations could not be opened.").arg(failures.size()).arg(asked);
    const QString last = names.takeLast();
    alert.informativeText = names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last + QStringLiteral(".\n\n");
    reasons.removeDuplicates();
    alert.informativeText += reasons.size() == 1 ? QStringLiteral("For each of them: ") + reasons.constFirst()
                                                 : QStringLiteral("Why each could not be opened is in the details.");
    alert.detailedText = details.join(u'\n');
    alert.buttons = {QStringLiteral("OK")};
    return alert;
}

void alertOpenFailures(QObject* context, const OpenFailures& failures, qsizetype asked)
{
    if (failures.isEmpty())
        return;
    ErrorBoundary::spawn(context, QStringLiteral("Open failure alert"), [failures, asked]() -> QCoro::Task<> {
        QCoro::Task<Alert> making =
            onWorkerThread([failures, asked] { return openFailuresAlert(failures, asked); }, lookingPool());
        const Alert alert = co_await std::move(making);
        auto asking = Prompter::shared().ask(alert);
        co_await std::move(asking);
    });
}

void alertOpenFailure(QObject* context, const QUrl& url, const std::exception_ptr& failure)
{
    ErrorBoundary::spawn(context, QStringLiteral("Open failure alert"), [url, failure]() -> QCoro::Task<> {
        // The reason is found by a look at the file, whose disk may have stopped answering: on a
        // worker the quit does not wait for.
        QCoro::Task<Alert> making = onWorkerThread([url, failure] { return openFailureAlert(url, failure); }, lookingPool());
        const Alert alert = co_await std::move(making);
        auto asking = Prompter::shared().ask(alert);
        co_await std::move(asking);
    });
}

} // namespace ovrin
