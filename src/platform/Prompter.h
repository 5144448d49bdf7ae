#pragma once

#include "platform/SharedInstance.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

class QMessageBox;
class QWidget;

namespace ovrin {

// An alert to the user: a message, an informative text below it, and its buttons in order
// (the first is the default unless another is named; the one in the cancel role, if any,
// answers a dismissal).
struct Alert {
    enum class Style { informational, warning, critical };

    // The answer of a question dismissed without a choice when no button has the cancel role.
    static constexpr int dismissed = -1;

    Style style = Style::informational;
    QString message;
    QString informativeText;
    QStringList buttons;
    // The button that Return presses: the safe one where the first destroys something.
    int defaultButton = 0;
    // The button in the cancel role: Escape presses it, and a question dismissed without a
    // choice (its box closed, its window gone, withdrawn by one that holds the application) is
    // answered with it. Named, never taken by position: where no button is named, Escape and
    // the close button do nothing and a dismissal answers `dismissed`; an alert of one button
    // (an OK) takes it for both.
    int cancelButton = dismissed;
    // A long technical text the person may copy (a path, an address): shown as it stands in the
    // box's details, where it can be selected whole. The message and informative text are laid out
    // for reading, with places to break put into long runs, so they never hold such a text.
    QString detailedText;
    // The window the question is about (a widget of it stands for it): the alert sits above it
    // and takes the keys. None, or one no longer shown: the active window, else another shown
    // window of the application; never a hidden one.
    QPointer<QWidget> window = {};
    // Whether the question holds the whole application until it is answered (no other window
    // takes clicks or keys), as the quit's do. Questions already open are withdrawn first,
    // answered as dismissed (with their cancel button), and those asked while it is up wait
    // for its answer: one question has the keys.
    bool holdsApplication = false;
    // What the question stands for where that can go by itself (a write the disk answers late):
    // once this object is destroyed the question goes, answered as a dismissal is (see
    // cancelButton), and one still waiting to be asked is not shown. The asker tells that from the
    // person's answer by what it asked about. None: the question stands until it is answered.
    QPointer<QObject> cause = {};
};

// Keeps a message box on its screen, whatever its texts hold (a name from a file, a path): each
// text is cut to a sane length, and where they still make the box taller than the screen's free
// area (a small screen, a large scale), the informative text and then the message are cut further
// when it is shown, so that its buttons can always be reached. Called once its texts are set; every
// alert box goes through it, the prompter's and the few the program shows before its windows are up.
// It also names the box after its message as shown, which a screen reader reads as its heading.
void keepOnScreen(QMessageBox* box);

// Keeps alerts off the window: what the audience sees (the presentation) never holds one. An alert
// about no window sits above another window of the application, however the window comes to the
// front or takes the keys.
void keepAlertsOff(QWidget* window);

// Says a failure that nobody awaited (its text), as an alert the program raises on its own: a
// warning with an OK, through the shared prompter, in front of the window the person uses.
void alertOnItsOwn(const QString& text);

// Asks the user an alert and answers with the index of the chosen button (or
// Alert::dismissed, see Alert::cancelButton). The production
// form opens a window-modal message box without a nested event loop; tests install a
// scripted one through ScopedShared<Prompter>.
class Prompter {
public:
    virtual ~Prompter() = default;

    static Prompter& shared();

    virtual QCoro::Task<int> ask(Alert alert);
};

} // namespace ovrin
