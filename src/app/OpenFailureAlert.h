#pragma once

#include "platform/Prompter.h"

#include <QObject>
#include <QUrl>

#include <exception>

namespace ovrin {

// A presentation that could not be opened, told to the person who asked for it: the file's
// name and why, in their words. The caller's log line keeps the technical text.
Alert openFailureAlert(const QUrl& url, const std::exception_ptr& failure);

// Shows that alert over the active window (window-modal) and returns at once.
void alertOpenFailure(QObject* context, const QUrl& url, const std::exception_ptr& failure);

} // namespace ovrin
