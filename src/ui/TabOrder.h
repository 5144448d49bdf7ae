#pragma once

#include <QList>

class QWidget;

namespace ovrin {

// Qt keeps the order of Tab as the order in which widgets joined their window, so a widget made
// later (a row added to a list, a page put in place of another, the editor a block opens) comes
// last, whatever it shows beside. This puts the stops of such parts back where they show.
class TabOrder {
public:
    // The Tab stops inside `parts` (children of `holder`, each with its stops in their present
    // order) follow right after `holder`, one part after the other.
    static void follow(QWidget* holder, const QList<QWidget*>& parts);
};

} // namespace ovrin
