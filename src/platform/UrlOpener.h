#pragma once

#include <QUrl>

#include <functional>

namespace ovrin {

// Opens an address in the desktop's handler for it (the browser, the mail program). Every
// screen that opens a web page or a mail address goes through here, so tests can record the
// address instead of starting a program.
class UrlOpener {
public:
    // Whether the system accepted the address; an empty or invalid one is refused.
    static bool open(const QUrl& url);

    // Tests receive every address instead of the system and answer for it; an empty function
    // uninstalls.
    static void setHandlerForTesting(std::function<bool(const QUrl&)> handler);
};

} // namespace ovrin
