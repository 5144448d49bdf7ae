#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace ovrin {

// The one-time tip sheets of the editor screens, keyed by the setting that records that the
// user has seen the tip. The executable registers the dialog of each tip; a screen asks for
// it only when one is registered and the setting is unset. Main thread only.
class TipSheets {
public:
    // Builds the tip's dialog on `parent`; `jumpstart` is the tip's action (may be empty).
    using Factory = std::function<QDialog*(QWidget* parent, std::function<void()> jumpstart, double bodyTextSize)>;

    static void setTip(const QString& key, Factory factory);
    static bool hasTip(const QString& key);
    // The tip is registered and the user has not seen it.
    static bool isDue(const QString& key);
    // Builds the registered dialog window-modal on `parent` and sets the key true once it is
    // shown; null when none is registered.
    static QDialog* make(const QString& key, QWidget* parent, std::function<void()> jumpstart, double bodyTextSize);
};

} // namespace ovrin
