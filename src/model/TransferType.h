#pragma once

#include <QString>

namespace ovrin {

// The content types that drags and the clipboard carry the model's records under.
struct TransferType {
    static QString contentBlock() { return QStringLiteral("app.ovrin.contentblock"); }
    static QString slide() { return QStringLiteral("app.ovrin.slide"); }
    static QString storySection() { return QStringLiteral("app.ovrin.storysection"); }
};

} // namespace ovrin
