/*
 * Escapes ampersands for Qt's mnemonic syntax by doubling them.
 */
#include "ui/ShownAsIs.h"

namespace ovrin {

// Apply once: a second pass turns "R&&D" into "R&&&&D".
QString shownAsIs(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace ovrin
