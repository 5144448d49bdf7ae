#pragma once

#include "app/WindowService.h"
#include "document/PresentationDocument.h"
#include "render/PresentationScreenChoice.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace ovrin {

class PresentationWindowDelegate;

// The running application's window service: it creates, remembers, brings forward and
// forgets every window but the launcher and the settings window. Windows are hidden when
// closed, never deleted then, so isVisible() tells a live window from a closed one; an entry
// that is removed or replaced is deleted later. Main thread only.
class MacOSAppDelegate : public QObject, public WindowService {
    Q_OBJECT
public:
    // The content of a window that a later part of the application provides; until one is
    // registered the window shows a plain placeholder.
    using NewPresentationContent = std::function<QWidget*()>;
    using OnboardingContent = std::function<QWidget*(std::function<void()> onComplete)>;
    // Topic 0: where to start, 1: the narrative arc, 2: the slides editor.
    using HelpContent = std::function<QWidget*(int topic)>;
    static void setNewPresentationContent(NewPresentationContent factory);
    static void setOnboardingContent(OnboardingContent factory);
    static void setHelpContent(HelpContent factory);

    // Gives a window its menus: with a bar, or (the presenter) only the actions' shortcuts.
    enum class Menus { bar, actionsOnly };
    using MenuHook = std::function<void(QWidget* window, Menus menus)>;
    // Asks for an existing document file; none when the user cancelled.
    using OpenPanel = std::function<QCoro::Task<std::optional<QString>>(QWidget* parent)>;
    // The screen a presenter window opens on.
    using ScreenChoice = std::function<PresentationScreenChoice()>;

    static constexpr int editorMinimumWidth = 950;
    static constexpr int editorMinimumHeight = 700;

    explicit MacOSAppDelegate(QObject* parent = nullptr);
    // Closed and open windows alike go later; a window closing before then still reports.
    ~MacOSAppDelegate() override;

    void setMenuHook(MenuHook hook) { m_menuHook = std::move(hook); }
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }
    void setScreenChoice(ScreenChoice choice) { m_screenChoice = std::move(choice); }

    // Opens the document file (or finds it open) and shows its editor window.
    QCoro::Task<> openDocument(QUrl url);
    void showOnboardingWindow();
    // The onboarding window around `content`: 800 x 600 and fixed, no close button, a user's
    // close ignored. The welcome animation's centre window is made here too, so that it is
    // the onboarding window from the start.
    QWidget* makeOnboardingWindow(QWidget* content);

    void showNewPresentationWindow() override;
    void showOpenPanel() override;
    void showHelpWindow(int topic) override;
    void openEditorWindow(const PresentationDocument::Pointer& document) override;
    void removeEditorWindow(const QUuid& documentId) override;
    void openPresentationWindow(const PresentationDocument::Pointer& document,
                                std::optional<int> startSlideIndex) override;
    // Nothing until the settings window exists.
    void openSettings() override {}
    void terminate() override;

    // The Defaults key of an editor window's frame.
    static QString editorFrameKey(const QUuid& documentId);

    // The windows as remembered (for the application's own checks and its tests).
    QWidget* editorWindow(const QUuid& documentId) const { return m_editorWindows.value(documentId); }
    QWidget* presentationWindow(const QUuid& presentationId) const
    {
        return m_presentationWindows.value(presentationId);
    }
    bool hasPresentationWindowDelegate(const QUuid& presentationId) const
    {
        return m_presentationWindowDelegates.contains(presentationId);
    }
    QWidget* newPresentationWindow() const { return m_newPresentationWindow; }
    QWidget* onboardingWindow() const { return m_onboardingWindow; }
    QWidget* helpWindow() const { return m_helpWindow; }

Q_SIGNALS:
    // The onboarding flow has finished.
    void onboardingCompleted();

private:
    void giveMenus(QWidget* window, Menus menus);
    // A plain window holding `content`, with its menu bar.
    QWidget* makeWindow(QWidget* content, Qt::WindowFlags buttons);
    static void setContent(QWidget* window, QWidget* content);
    static void bringToFront(QWidget* window);
    static void forget(QPointer<QWidget>& field);

    MenuHook m_menuHook;
    OpenPanel m_openPanel;
    ScreenChoice m_screenChoice;
    QHash<QUuid, QPointer<QWidget>> m_editorWindows;
    QPointer<QWidget> m_newPresentationWindow;
    QHash<QUuid, QPointer<QWidget>> m_presentationWindows;
    QPointer<QWidget> m_helpWindow;
    QPointer<QWidget> m_onboardingWindow;
    QHash<QUuid, QPointer<PresentationWindowDelegate>> m_presentationWindowDelegates;
};

} // namespace ovrin
