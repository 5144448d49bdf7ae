/*
 * Narrows the choice in steps: the application's screens and the main one become sizes and an
 * index, the choice is made on those numbers alone, and the resulting position is turned back into
 * a screen.
 */
#include "render/PresentationScreenChoice.h"

#include "platform/MainScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ovrin {

PresentationScreenChoice::Position PresentationScreenChoice::choose(const QList<QSize>& sizes,
                                                                    std::optional<qsizetype> mainIndex)
{
    std::optional<qsizetype> largest;
    // Below zero, so that even a screen of zero area can be chosen.
    qint64 largestArea = -1;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // An empty mainIndex equals no position, so nothing is skipped then.
        if (i == mainIndex)
            continue;
        // Widened before multiplying, so the product cannot overflow int.
        const qint64 area = qint64(sizes[i].width()) * sizes[i].height();
        // Only a strictly larger screen replaces the choice: the first of equals stays.
        if (area > largestArea) {
            largest = i;
            largestArea = area;
        }
    }
    if (largest)
        return {largest, true};
    return {mainIndex, false};
}

PresentationScreenChoice PresentationScreenChoice::choose(const QList<QScreen*>& screens, QScreen* mainScreen)
{
    QList<QSize> sizes;
    std::optional<qsizetype> mainIndex;
    for (QScreen* screen : screens) {
        // The count of sizes so far is this screen's position, so this must come before the
        // append.
        if (screen == mainScreen)
            mainIndex = sizes.size();
        sizes.append(screen->geometry().size());
    }
    const Position position = choose(sizes, mainIndex);
    if (position.index)
        return {screens.at(*position.index), position.isOtherScreen};
    return {mainScreen, false};
}

PresentationScreenChoice PresentationScreenChoice::choose()
{
    return choose(QGuiApplication::screens(), MainScreen::get());
}

} // namespace ovrin
