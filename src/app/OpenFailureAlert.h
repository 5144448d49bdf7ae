#pragma once

#include "platform/Prompter.h"

#include <QObject>
#include <QUrl>

#include <QList>

#include <exception>
#include <utility>

namespace ovrin {

// A presentation that could not be opened, told to the person who asked for it: the file's
// name and why, in their words. The caller's log line keeps the technical text. The reason is
// found by a look at the file, which may wait on its disk: called off the GUI thread.
Alert openFailureAlert(const QUrl& url, const std::exception_ptr& failure);

// Shows that alert over the active window (window-modal) once its reason is found on a worker,
// and returns at once.
void alertOpenFailure(QObject* context, const QUrl& url, const std::exception_ptr& failure);

// The presentations of one request (a start's files, a hand-over) that could not be opened, of
// `asked` in all, told in one alert that names each; for one, openFailureAlert's. Called off the
// GUI thread, as that is.
using OpenFailures = QList<std::pair<QUrl, std::exception_ptr>>;
Alert openFailuresAlert(const OpenFailures& failures, qsizetype asked);

// Shows that alert as alertOpenFailure does.
void alertOpenFailures(QObject* context, const OpenFailures& failures, qsizetype asked);

} // namespace ovrin
