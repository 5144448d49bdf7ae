#pragma once

#include "platform/Prompter.h"

#include <QUrl>

#include <qcorotask.h>

#include <functional>

namespace ovrin {

// Opens an address in the desktop's handler for it (the browser, the mail program). Every
// screen that opens a web page or a mail address goes through here, so tests can record the
// address instead of starting a program.
class UrlOpener {
public:
    // Whether the desktop's opener (xdg-open) took the address: it ran and ended well. It is
    // awaited without holding up the windows; what it prints is dropped. An empty or invalid
    // address is refused.
    static QCoro::Task<bool> open(QUrl url);

    // Opens `url`; when the system cannot (no browser, no mail program), says so in an alert
    // that shows the address in its details, as it stands, with a button that copies it.
    // `failure` gives the alert's words where a screen has its own; the address and the buttons
    // are added here. The alert sits above `about`'s window.
    static QCoro::Task<void> openOrTell(QUrl url, QWidget* about, Alert failure = {});
    // Opens the page at `path` of the maker's web site as openOrTell does; without a
    // configured site, says that the page is not available.
    static QCoro::Task<void> openMakerPage(QString path, QWidget* about);
    // The address a person copies: a mail address without "mailto:" and its subject and body.
    static QString shownAddress(const QUrl& url);

    // Tests receive every address instead of the system and answer for it; an empty function
    // uninstalls.
    static void setHandlerForTesting(std::function<bool(const QUrl&)> handler);
};

} // namespace ovrin
