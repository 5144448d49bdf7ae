#include "app/MacOSAppDelegate.h"

#include "app/LaunchScreens.h"
#include "app/MinimalMenu.h"
#include "app/OpenFailureAlert.h"
#include "app/PresentationEditView.h"
#include "app/PresentationWindowDelegate.h"
#include "app/StartupAnimationController.h"
#include "app/WindowCloseDelegate.h"
#include "backend/AuthManager.h"
#include "document/DocumentCoordinator.h"
#include "document/RecentFilesManager.h"
#include "platform/Defaults.h"
#include "platform/ErrorBoundary.h"
#include "platform/Log.h"
#include "render/PresentationScreenChoice.h"
#include "render/PresentationWindow.h"
#include "ui/AppWindow.h"
#include "ui/FileDialog.h"
#include "ui/FocusIndicator.h"
#include "ui/WindowPlacement.h"
#include "ui/YieldingScrollArea.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QShortcut>
#include <QVBoxLayout>

namespace ovrin {

namespace {

const QString tag = QStringLiteral("[MacOSAppDelegate] ");

MacOSAppDelegate::NewPresentationContent newPresentationContent;
MacOSAppDelegate::OnboardingContent onboardingContent;
MacOSAppDelegate::HelpContent helpContent;

QWidget* placeholder(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QWidget* helpTopic(int topic)
{
    if (helpContent)
        return helpContent(topic);
    static const QStringList names{QStringLiteral("Where to Start"), QStringLiteral("The Narrative Arc"),
                                   QStringLiteral("The Slides Editor")};
    return placeholder(names.value(topic, names.constFirst()));
}

} // namespace

QCoro::Task<std::optional<QString>> MacOSAppDelegate::askDocumentPath(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent, QString(), QString(), QStringLiteral("Ovrin Presentation (*.ovrn)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const std::optional<QStringList> chosen = co_await FileDialog::ask(dialog);
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->constFirst();
}

void MacOSAppDelegate::setNewPresentationContent(NewPresentationContent factory)
{
    newPresentationContent = std::move(factory);
}

void MacOSAppDelegate::setOnboardingContent(OnboardingContent factory)
{
    onboardingContent = std::move(factory);
}

void MacOSAppDelegate::setHelpContent(HelpContent factory)
{
    helpContent = std::move(factory);
}

MacOSAppDelegate::MacOSAppDelegate(QObject* parent) : QObject(parent)
    , m_openPanel(askDocumentPath)
    , m_screenChoice([] { return PresentationScreenChoice::choose(); })
    , m_authState([] { return AuthManager::shared().authState(); })
    // exit(), not quit(): Qt's quit would close the windows again and let any of them refuse.
    , m_quitHook([] { QCoreApplication::exit(0); })
{
    connect(this, &MacOSAppDelegate::onboardingCompleted, this, &MacOSAppDelegate::onboardingComplete);
}

MacOSAppDelegate::~MacOSAppDelegate()
{
    if (WindowService::shared() == this)
        WindowService::setShared(nullptr);
    // An animation that never handed over leaves its centre window here.
    if (m_animationController && m_animationController->centerWindow())
        m_animationController->centerWindow()->deleteLater();
    // Editors still open at the end keep their frames as a close would.
    for (auto it = m_editorWindows.begin(); it != m_editorWindows.end(); ++it) {
        if (const PresentationDocument::Pointer document = m_editorDocuments.value(it.key()).lock();
            document && *it && (*it)->isVisible())
            storeEditorFrame(*document, **it);
        forget(*it);
    }
    for (auto& window : m_presentationWindows)
        forget(window);
    forget(m_newPresentationWindow);
    forget(m_helpWindow);
    forget(m_onboardingWindow);
}

namespace {

const QString editorFramePrefix = QStringLiteral("PresentationEditor-");

QString editorFrameKeyOf(const RecentFilesManager::RecentFile& entry)
{
    return editorFramePrefix + entry.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

std::optional<QString> MacOSAppDelegate::editorFrameKey(const PresentationDocument& document)
{
    const std::optional<QUrl>& file = document.fileURL();
    if (!file)
        return std::nullopt;
    // The entry made for the document's file as it was opened or saved, which names it as the
    // document does.
    for (const RecentFilesManager::RecentFile& entry : RecentFilesManager::shared().recentFiles())
        if (entry.url == *file)
            return editorFrameKeyOf(entry);
    return std::nullopt;
}

void MacOSAppDelegate::storeEditorFrame(const PresentationDocument& document, const QWidget& window)
{
    Defaults& defaults = Defaults::shared();
    // The frames of documents no longer among the recent ones go, so that the store holds no
    // more frames than the recent list has entries.
    QSet<QString> recent;
    for (const RecentFilesManager::RecentFile& entry : RecentFilesManager::shared().recentFiles())
        recent.insert(editorFrameKeyOf(entry));
    for (const QString& key : defaults.keys())
        if (key.startsWith(editorFramePrefix) && !recent.contains(key))
            defaults.remove(key);
    // A frame stored already is no change: the quit stores it before the window closes.
    if (const std::optional<QString> key = editorFrameKey(document)) {
        if (const QByteArray frame = window.saveGeometry(); defaults.dataValue(*key) != frame)
            defaults.setData(*key, frame);
    }
}

QCoro::Task<> MacOSAppDelegate::openDocument(QUrl url, Opening opening)
{
    QPointer<MacOSAppDelegate> self(this);
    QCoro::Task<OpenOutcome> trying = tryOpenDocument(url, opening);
    const std::exception_ptr failure = (co_await std::move(trying)).failure;
    if (failure && self)
        alertOpenFailure(self, url, failure);
}

QCoro::Task<MacOSAppDelegate::OpenOutcome> MacOSAppDelegate::tryOpenDocument(QUrl url, Opening opening)
{
    QPointer<MacOSAppDelegate> self(this);
    PresentationDocument::Pointer document;
    try {
        auto opening = DocumentCoordinator::shared().openExternalDocument(url);
        document = co_await std::move(opening);
    } catch (...) {
        qCInfo(logApp).noquote() << tag + QStringLiteral("Failed to open document: ") + ErrorBoundary::textOf(std::current_exception());
        co_return OpenOutcome{std::current_exception()};
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("Document loaded successfully");
    if (!self)
        co_return OpenOutcome{};
    // The entry counts whether or not its window is still shown.
    if (QWidget* window = m_editorWindows.value(document->id())) {
        qCDebug(logApp).noquote() << tag + QStringLiteral("Window already exists, bringing to front");
        bringToFront(window);
        co_return OpenOutcome{};
    }
    showEditorWindow(document, opening);
    co_return OpenOutcome{};
}

void MacOSAppDelegate::openEditorWindow(const PresentationDocument::Pointer& document)
{
    showEditorWindow(document, Opening::inFront);
}

void MacOSAppDelegate::showEditorWindow(const PresentationDocument::Pointer& document, Opening opening)
{
    const QUuid id = document->id();
    if (QWidget* window = m_editorWindows.value(id)) {
        bringToFront(window);
        return;
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("Creating editor window for: ") + loggedText(document->presentation().title);
    auto* window = new PresentationEditView(document);
    giveMenus(window, Menus::editorBar);
    window->setMinimumSize(editorMinimumWidth, editorMinimumHeight);
    const std::optional<QString> frameKey = editorFrameKey(*document);
    WindowPlacement::restore(window, frameKey ? Defaults::shared().dataValue(*frameKey) : std::nullopt,
                             WindowPlacement::wholeScreen);
    QPointer<MacOSAppDelegate> self(this);
    new WindowCloseDelegate(window, [self, id] {
        if (self)
            self->removeEditorWindow(id);
    });
    m_editorWindows.insert(id, window);
    m_editorDocuments.insert(id, document);
    QWidget* welcome = m_onboardingWindow && m_onboardingWindow->isVisible() ? m_onboardingWindow.data() : nullptr;
    if (opening == Opening::behindWelcome && (welcome || m_animationController)) {
        // Below every window and without the keys: the welcome stays in front with them (the
        // animation brings its window forward as it ends).
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        window->lower();
        if (welcome)
            bringToFront(welcome);
    } else {
        bringToFront(window);
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("Editor window created and displayed");
}

void MacOSAppDelegate::removeEditorWindow(const QUuid& documentId)
{
    QPointer<QWidget> window = m_editorWindows.take(documentId);
    // The frame is kept where its file is as the window closes (it may have been saved, renamed
    // or moved since it opened): the closing editor reports here before it lets go of the
    // document, which nothing else may hold any more.
    if (const PresentationDocument::Pointer document = m_editorDocuments.take(documentId).lock(); document && window)
        storeEditorFrame(*document, *window);
    forget(window);
}

void MacOSAppDelegate::showNewPresentationWindow()
{
    if (m_newPresentationWindow && m_newPresentationWindow->isVisible()) {
        qCDebug(logApp).noquote() << tag + QStringLiteral("New presentation window exists, bringing to front");
        bringToFront(m_newPresentationWindow);
        return;
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("Creating new presentation window");
    QWidget* content =
        newPresentationContent ? newPresentationContent() : placeholder(QStringLiteral("New Presentation"));
    QWidget* window = makeWindow(content, Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("New Presentation"));
    // As large as the wizard asks, so that its steps show whole, and never smaller than the least.
    window->setMinimumSize(newPresentationMinimumSize);
    const QSize size = window->sizeHint().expandedTo(newPresentationMinimumSize);
    window->setFixedSize(size);
    WindowPlacement::fitAndCentre(window, size);
    QPointer<MacOSAppDelegate> self(this);
    new WindowCloseDelegate(window, [self] {
        if (self)
            forget(self->m_newPresentationWindow);
    });
    forget(m_newPresentationWindow);
    m_newPresentationWindow = window;
    bringToFront(window);
    qCDebug(logApp).noquote() << tag + QStringLiteral("New presentation window created and displayed");
}

void MacOSAppDelegate::showOpenPanel()
{
    qCDebug(logApp).noquote() << tag + QStringLiteral("Showing file open dialog");
    QPointer<MacOSAppDelegate> self(this);
    ErrorBoundary::spawn(this, QStringLiteral("Open"), [self]() -> QCoro::Task<> {
        auto asking = self->m_openPanel(QApplication::activeWindow());
        const std::optional<QString> path = co_await std::move(asking);
        if (!self || !path)
            co_return;
        qCDebug(logApp).noquote() << tag + QStringLiteral("File selected: ") + QFileInfo(*path).fileName();
        auto opening = self->openDocument(QUrl::fromLocalFile(*path));
        co_await std::move(opening);
    });
}

void MacOSAppDelegate::openPresentationWindow(const PresentationDocument::Pointer& document,
                                              std::optional<int> startSlideIndex)
{
    const QUuid id = document->id();
    if (m_presentationWindows.contains(id)) {
        QPointer<QWidget>& existing = m_presentationWindows[id];
        if (existing && existing->isVisible()) {
            qCDebug(logApp).noquote() << tag + QStringLiteral("Presentation window already exists, bringing to front");
            bringToFront(existing);
            return;
        }
        qCDebug(logApp).noquote() << tag + QStringLiteral("Removing stale window from dictionary");
        forget(existing);
        m_presentationWindows.remove(id);
        m_presentationWindowDelegates.remove(id);
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("Creating presentation window for: ") + loggedText(document->presentation().title);
    const PresentationScreenChoice choice = m_screenChoice();
    qCDebug(logApp).noquote() << (tag + (choice.isOtherScreen ? QStringLiteral("External display detected, using it for presentation")
                                        : QStringLiteral("No external display, using main screen")));
    auto* window = new PresentationWindow(
        *document, startSlideIndex ? std::optional<qsizetype>(*startSlideIndex) : std::nullopt);
    // The view works on the document until it is gone.
    connect(window->view(), &QObject::destroyed, [document] {});
    giveMenus(window, Menus::actionsOnly);
    QPointer<MacOSAppDelegate> self(this);
    auto* delegate = new PresentationWindowDelegate(window, [self, id] {
        if (self) {
            QPointer<QWidget> closed = self->m_presentationWindows.take(id);
            forget(closed);
            self->m_presentationWindowDelegates.remove(id);
        }
        qCDebug(logApp).noquote() << tag + QStringLiteral("Presentation window closed");
    });
    m_presentationWindowDelegates.insert(id, delegate);
    m_presentationWindows.insert(id, window);
    window->showOn(choice.screen);
    bringToFront(window);
    qCDebug(logApp).noquote() << tag + QStringLiteral("Presentation window created, entering fullscreen");
}

void MacOSAppDelegate::showOnboardingWindow()
{
    if (m_onboardingWindow && m_onboardingWindow->isVisible()) {
        qCDebug(logApp).noquote() << tag + QStringLiteral("Onboarding window exists, bringing to front");
        bringToFront(m_onboardingWindow);
        return;
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("Creating onboarding window");
    QWidget* window = makeOnboardingWindow(makeOnboardingContent());
    WindowPlacement::fitAndCentre(window, window->size());
    adoptOnboardingWindow(window);
    bringToFront(window);
    qCDebug(logApp).noquote() << tag + QStringLiteral("Onboarding window created and displayed");
}

QWidget* MacOSAppDelegate::makeOnboardingWindow(QWidget* content)
{
    // No close button: only quitting ends onboarding (a window manager's close asks to quit).
    auto* window = new AppWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new YieldingScrollArea(content));
    window->setWindowTitle(QString());
    // Its title is left empty, and the window manager shows the application's name for it: a
    // screen reader is told the same.
    window->setAccessibleName(QApplication::applicationName());
    window->setFixedSize(800, 600);
    return window;
}

void MacOSAppDelegate::adoptOnboardingWindow(QWidget* window)
{
    if (window == m_onboardingWindow)
        return;
    forget(m_onboardingWindow);
    m_onboardingWindow = window;
    giveMenus(window, Menus::bar);
    // Window managers may show a close button anyway: only quitting ends onboarding, so the
    // user's close asks to quit, as Quit does, and the window goes with the quit. A window the
    // program closes is forgotten while it is the onboarding window.
    QPointer<MacOSAppDelegate> self(this);
    QPointer<QWidget> closing(window);
    new WindowCloseDelegate(
        window,
        [self, closing] {
            if (self && self->m_onboardingWindow == closing)
                forget(self->m_onboardingWindow);
        },
        WindowCloseDelegate::UserClose::ignored,
        [self] {
            if (self)
                self->terminate();
        });
}

void MacOSAppDelegate::showHelpWindow(int topic)
{
    if (m_helpWindow && m_helpWindow->isVisible()) {
        qCDebug(logApp).noquote() << tag + QStringLiteral("Help window exists, updating content");
        setContent(m_helpWindow, helpTopic(topic));
        bringToFront(m_helpWindow);
        return;
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("Creating help window");
    QWidget* window = makeWindow(helpTopic(topic), Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("Ovrin Help"));
    window->setFixedSize(500, 500);
    // Escape closes it, as it closes Settings.
    auto* escape = new QShortcut(QKeySequence::Cancel, window);
    escape->setObjectName(QStringLiteral("closeShortcut"));
    connect(escape, &QShortcut::activated, window, &QWidget::close);
    WindowPlacement::fitAndCentre(window, window->size());
    QPointer<MacOSAppDelegate> self(this);
    new WindowCloseDelegate(window, [self] {
        if (self)
            forget(self->m_helpWindow);
    });
    forget(m_helpWindow);
    m_helpWindow = window;
    bringToFront(window);
    qCDebug(logApp).noquote() << tag + QStringLiteral("Help window created and displayed");
}

QWidget* MacOSAppDelegate::makeOnboardingContent()
{
    QPointer<MacOSAppDelegate> self(this);
    // Reported from the event loop: the flow may finish inside one of its own handlers.
    auto onComplete = [self] {
        if (self)
            QMetaObject::invokeMethod(self, &MacOSAppDelegate::onboardingCompleted, Qt::QueuedConnection);
    };
    return onboardingContent ? onboardingContent(onComplete) : placeholder(QStringLiteral("Welcome"));
}

void MacOSAppDelegate::applicationDidFinishLaunching()
{
    WindowService::setShared(this);
    qCDebug(logApp).noquote() << tag + QStringLiteral("Initialized and ready");
    const bool signedIn = m_authState().isAuthenticated();
    if (!signedIn) {
        setMenuHook([](QWidget* window, Menus menus) {
            if (menus == Menus::actionsOnly)
                MinimalMenu::shared().addActionsTo(window);
            else
                MinimalMenu::shared().installMenuBar(window);
        });
    }
    if (!Defaults::shared().boolValue(hasSeenStartupAnimationKey)) {
        qCDebug(logApp).noquote() << QStringLiteral("[AppDelegate] First launch - starting animation");
        startStartupAnimation();
    } else if (!signedIn) {
        showOnboardingWindow();
        sayIfTheSignInWasNotRead();
    } else {
        qCDebug(logApp).noquote() << QStringLiteral("[AppDelegate] Subsequent launch, user logged in - Qt Widgets should handle this");
    }
}

void MacOSAppDelegate::startStartupAnimation()
{
    m_animationController = LaunchScreens::startupAnimation();
    QPointer<MacOSAppDelegate> self(this);
    m_animationController->play([self]() -> QWidget* { return self ? self->makeOnboardingContent() : placeholder({}); },
                                [self] {
                                    if (self)
                                        self->welcomeAnimationComplete();
                                });
}

void MacOSAppDelegate::welcomeAnimationComplete()
{
    qCDebug(logApp).noquote() << QStringLiteral("[AppDelegate] Welcome Animation complete - onboarding now visible");
    if (!m_animationController)
        return;
    // The centre window is the onboarding window from now on, with the menus and close rule
    // of one; the sound the animation started plays on to its end.
    if (QWidget* window = m_animationController->centerWindow()) {
        adoptOnboardingWindow(window);
        // The curtains held the keys while they played: the step now shown takes them.
        FocusIndicator::focusFirstControl(window);
        sayIfTheSignInWasNotRead();
    }
    if (QObject* player = m_animationController->audioPlayer()) {
        player->setParent(this);
        m_startupSoundPlayer = player;
    }
    // Destroyed later: the completion may be running inside the controller.
    m_animationController.release()->deleteLater();
}

void MacOSAppDelegate::showLauncherWindow()
{
    if (m_showLauncher)
        m_showLauncher();
}

void MacOSAppDelegate::openSettings()
{
    if (m_openSettings)
        m_openSettings();
}

void MacOSAppDelegate::giveMenus(QWidget* window, Menus menus)
{
    if (m_menuHook)
        m_menuHook(window, menus);
}

QWidget* MacOSAppDelegate::makeWindow(QWidget* content, Qt::WindowFlags buttons)
{
    auto* window = new AppWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | buttons);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    giveMenus(window, Menus::bar);
    setContent(window, content);
    return window;
}

void MacOSAppDelegate::setContent(QWidget* window, QWidget* content)
{
    // The content is the layout's one widget; a menu bar is the layout's menu bar, not an item.
    QLayout* layout = window->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget())
            old->deleteLater();
        delete item;
    }
    // Moving the content into the window clears the focus its builder gave the field the user
    // types in first; it goes back there.
    const QPointer<QWidget> focus = content->focusWidget();
    layout->addWidget(new YieldingScrollArea(content));
    if (focus)
        focus->setFocus();
}

void MacOSAppDelegate::bringToFront(QWidget* window)
{
    WindowPlacement::bringForward(window);
}

void MacOSAppDelegate::forget(QPointer<QWidget>& field)
{
    if (field)
        field->deleteLater();
    field = nullptr;
}

} // namespace ovrin
