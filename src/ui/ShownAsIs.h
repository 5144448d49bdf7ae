#pragma once

#include <QString>

namespace ovrin {

// A text for a button, a menu item or a tab, shown as it stands: an ampersand ("Ships & Boats",
// a file named "R&D") is a character, not the mark of a keyboard mnemonic.
QString shownAsIs(QString text);

} // namespace ovrin
