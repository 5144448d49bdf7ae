#pragma once

#include "document/PresentationDocument.h"

#include <QUuid>

#include <qcorotask.h>

#include <optional>

class QAbstractButton;

namespace ovrin {

// The window operations of the application delegate that commands and screens call. The
// delegate implements them and installs itself once launching has finished, on either launch
// path; until then there is none, and callers say so.
class WindowService {
public:
    virtual ~WindowService() = default;

    // The running delegate, or null.
    static WindowService* shared();
    // Installs `service` (null: none) and gives back the one it replaces.
    static WindowService* setShared(WindowService* service);

    virtual void showNewPresentationWindow() = 0;
    virtual void showOpenPanel() = 0;
    // Topic 0: where to start, 1: the narrative arc, 2: the slides editor.
    virtual void showHelpWindow(int topic) = 0;
    virtual void openEditorWindow(const PresentationDocument::Pointer& document) = 0;
    virtual void removeEditorWindow(const QUuid& documentId) = 0;
    virtual void openPresentationWindow(const PresentationDocument::Pointer& document,
                                        std::optional<int> startSlideIndex) = 0;
    virtual void openSettings() = 0;
    virtual void terminate() = 0;
    // A termination signal (SIGTERM, SIGINT, SIGHUP): asks what the quit asks; a service that
    // tells one signal from the next may end a quit that still asks at the second.
    virtual void terminateOnSignal() { terminate(); }
    // Asks about unsaved changes as quitting does, then signs the account out and relaunches on
    // the signed-out path; never fails. Answers whether the person went on (false after Cancel:
    // still signed in). A delegate without a sign-out of its own does nothing and answers false.
    virtual QCoro::Task<bool> logOut();

    // The sign-out of a button: once, through the shared service; the button stays disabled
    // while the program signs out and relaunches, and comes back (with the keys, where it had
    // them) after a Cancel or a sign-out the keyring did not finish.
    static void logOutFrom(QAbstractButton* button);
};

} // namespace ovrin
