#pragma once

#include <QString>
#include <QUrl>

namespace ovrin {

// Where the maker's backend lives. The address is configuration: the environment variable
// OVRIN_BACKEND_URL, else the setting "app.ovrin.backendURL". Only an https origin may carry
// the account's token; plain http is allowed for a loopback host (the local stand-in).
class BackendAddress {
public:
    static inline const QString environmentVariable = QStringLiteral("OVRIN_BACKEND_URL");
    static inline const QString settingKey = QStringLiteral("app.ovrin.backendURL");

    // The configured address without trailing slashes; empty when none is configured.
    static QString configured();

    // Whether requests may go to this address: https (or http to a loopback host), a host,
    // and no user name, password, query or fragment.
    static bool isAcceptable(const QUrl& url);
    static bool isLoopbackHost(const QString& host);
};

} // namespace ovrin
