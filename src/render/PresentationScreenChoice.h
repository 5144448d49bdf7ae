#pragma once

#include <QList>
#include <QSize>

#include <optional>

class QScreen;

namespace ovrin {

// The screen a presentation opens on: the largest other screen than the main one (by area;
// the first of the list on a tie), else the main screen. `isOtherScreen` tells whether a
// screen other than the main one was chosen, so the opener can say which it used.
struct PresentationScreenChoice {
    QScreen* screen = nullptr;
    bool isOtherScreen = false;

    // The choice among screens of these sizes, the main one at `mainIndex` (none when there
    // is no main screen, and then every screen counts as another). The chosen position is
    // none only without screens.
    struct Position {
        std::optional<qsizetype> index;
        bool isOtherScreen = false;
    };
    static Position choose(const QList<QSize>& sizes, std::optional<qsizetype> mainIndex);

    // The choice among the application's screens; null without screens.
    static PresentationScreenChoice choose(const QList<QScreen*>& screens, QScreen* mainScreen);
    // The choice among the screens there are now, with the main screen (MainScreen).
    static PresentationScreenChoice choose();
};

} // namespace ovrin
