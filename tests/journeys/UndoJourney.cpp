#include "Journey.h"

namespace ovrin::journeys {

// Ctrl+Z as a person presses it after the Director's edits: at once after approving them, and
// in the chat's field, where it takes back the person's own typing first.
class UndoJourney : public Journey {
protected:
    // The slide thumbnails of the sidebar.
    int slideCount(const QString& window)
    {
        int count = 0;
        for (const Accessible& top : screen().children)
            if (top.name == window || top.name == window + QLatin1Char('*'))
                for (const Accessible* object : top.flatten())
                    count += object->role == QStringLiteral("filler") && object->name == QStringLiteral("Slide") ? 1 : 0;
        return count;
    }

    // Sends the request from the chat's field with Return, which leaves the field empty and
    // holding the keys, and approves the reply's edits; gives the slide count before them.
    int askAndApprove(const QString& window, const QString& request, const QString& approve)
    {
        const int slides = slideCount(window);
        const qsizetype replies = backendRequests().count(QStringLiteral("POST /polisher 200"));
        type(request, click(QStringLiteral("text"), QStringLiteral("Message the Director"), window));
        desktop().key(QStringLiteral("Return"));
        waitUntil([&] { return backendRequests().count(QStringLiteral("POST /polisher 200")) > replies; },
                  QStringLiteral("the Director's reply to \"%1\"").arg(request));
        click(QStringLiteral("push button"), approve, window);
        waitUntil([&] { return slideCount(window) == slides + 1; },
                  QStringLiteral("%1 to add the Director's slide to the %2 there were").arg(approve).arg(slides));
        return slides;
    }
};

TEST_P(UndoJourney, CtrlZRightAfterApprovingTakesTheDirectorsEditsBack)
{
    signInEarlier();
    openSamplePresentation(QStringLiteral("Undo Talk"));
    const QString window = QStringLiteral("Undo Talk");
    enterSlidesMode(window);
    waitFor([](const Accessible& object) { return object.name == QStringLiteral("Slide") && object.role == QStringLiteral("filler"); },
            QStringLiteral("a slide thumbnail in the sidebar"), window);

    // One edit with its Approve; two with the group's Approve All.
    for (const auto& [request, approve] : {std::pair{QStringLiteral("Please expand this slide"), QStringLiteral("Approve")},
                                           std::pair{QStringLiteral("Please expand and reorder this slide"),
                                                     QStringLiteral("Approve All")}}) {
        const int slides = askAndApprove(window, request, approve);
        desktop().key(QStringLiteral("ctrl+z"));
        waitUntil([&] { return slideCount(window) == slides; },
                  QStringLiteral("Ctrl+Z right after %1 to take the added slide away, as the toolbar's Undo does").arg(approve),
                  10);
    }

    // The next message begun in the chat's field: the first Ctrl+Z takes the typing back, the
    // next the approved edits.
    const int slides = askAndApprove(window, QStringLiteral("Please expand this slide"), QStringLiteral("Approve"));
    const Accessible field = type(QStringLiteral("One more thing"),
                                  click(QStringLiteral("text"), QStringLiteral("Message the Director"), window));
    waitUntil([&] { return textOf(field) == QStringLiteral("One more thing"); },
              QStringLiteral("the words typed in the chat's field"), 10);
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return textOf(field).isEmpty(); }, QStringLiteral("Ctrl+Z to take the typing in the chat's field back"),
              10);
    expectSoon([&] { return slideCount(window) == slides + 1; },
               QStringLiteral("the approved slide kept while Ctrl+Z undid the typing"), 2);
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil([&] { return slideCount(window) == slides; },
              QStringLiteral("the next Ctrl+Z, in the field with nothing more to undo, to take the approved slide away"),
              10);
}

OVRIN_JOURNEYS_ON(UndoJourney, Screen::laptop(), Screen::scale2());

} // namespace ovrin::journeys
