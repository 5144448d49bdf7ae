#include "app/AppLaunch.h"
#include "app/CommandLineFiles.h"
#include "main/EditorScreenRegistration.h"
#include "main/ImageFileChooser.h"
#include "main/LaunchScreenRegistration.h"
#include "app/KeysWithoutWindowManager.h"
#include "app/MacOSAppDelegate.h"
#include "app/RelaunchScript.h"
#include "app/SingleInstance.h"
#include "app/WindowService.h"
#include "backend/AnalyticsManager.h"
#include "create/CreatePresentationFlow.h"
#include "backend/AuthManager.h"
#include "document/DocumentCoordinator.h"
#include "document/ImagePickerService.h"
#include "document/PresentationDocument.h"
#include "launcher/LauncherScreens.h"
#include "onboarding/OnboardingRegistration.h"
#include "pictures/ImageDecoder.h"
#include "platform/AppPaths.h"
#include "platform/ConsoleMessages.h"
#include "platform/Defaults.h"
#include "platform/Error.h"
#include "platform/ErrorBoundary.h"
#include "platform/HeapThresholds.h"
#include "platform/KeptWork.h"
#include "platform/Log.h"
#include "platform/NamedImages.h"
#include "platform/OpenFilesLimit.h"
#include "platform/Prompter.h"
#include "platform/Resources.h"
#include "platform/TerminationSignals.h"
#include "platform/Updater.h"
#include "render/SlideImageSource.h"
#include "render/SlidePictureCache.h"
#include "render/Thumbnails.h"
#include "sheets/CustomThemeSource.h"
#include "theme/FontRegistry.h"
#include "themes/OldThemeLibrary.h"
#include "themes/ThemeStorageManager.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A failure the user must see even when started from the desktop, where nobody reads
// standard error: it goes there and to a window, which ends the program when closed.
int failStart(const QString& reason)
{
    QMessageBox alert(QMessageBox::Critical, QApplication::applicationName(), QStringLiteral("Ovrin cannot start."),
                      QMessageBox::Close);
    alert.setInformativeText(reason);
    ovrin::keepOnScreen(&alert);
    alert.exec();
    return 1;
}

// How long the quit waits, after its event loop, for workers whose work nobody would lose (a
// read, a look at a file) and for the themes' store before it ends the process without them.
constexpr int kQuitWorkerWait = 3000;

} // namespace

int main(int argc, char* argv[])
{
    // Before any thread starts: room for the files a person opens, and for the threads Qt starts.
    ovrin::raiseOpenFilesLimit();
    ovrin::setHeapThresholds();
    // Before anything reads a picture: the limit the decoders hold pictures to holds here too.
    ovrin::ImageDecoder::holdAllocationLimit();
    // Every option is answered before Qt looks for a display: help, the version and a mistake
    // need none.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const ovrin::CommandLine line = ovrin::parseCommandLine(arguments);
    switch (line.action) {
    case ovrin::CommandLine::Action::help:
        std::fputs(qPrintable(ovrin::commandLineUsage()), stdout);
        return 0;
    case ovrin::CommandLine::Action::version:
        std::printf("Ovrin %s\n", OVRIN_VERSION);
        return 0;
    case ovrin::CommandLine::Action::unknownOption:
        std::fprintf(stderr, "ovrin: unknown option %s\n%s", qPrintable(line.unknown), qPrintable(ovrin::commandLineUsage()));
        return 2;
    case ovrin::CommandLine::Action::run:
        break;
    }
    // The one handler of Qt's messages decides what reaches the console.
    ovrin::ConsoleMessages::install();
    // A frameless window (the popover) cannot place itself under Wayland with Qt 6.4, so the
    // application runs on X11 (XWayland where the session is Wayland) unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The slide fonts must be known before Qt first lists its fonts.
    ovrin::Resources::found();
    ovrin::FontRegistry::shared().ensureRegistered();
    // Qt sees the arguments before "--" and takes out its own options; the files are read above.
    int qtArgc = 1 + int(line.optionArguments);
    QApplication app(qtArgc, argv);
    ovrin::keepThreads(*QThreadPool::globalInstance(), QThreadPool::globalInstance()->maxThreadCount());
    QApplication::setApplicationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationName(QStringLiteral("Ovrin"));
    QApplication::setOrganizationDomain(QStringLiteral("ovrin.app"));
    QApplication::setApplicationVersion(QStringLiteral(OVRIN_VERSION));
    // One running Ovrin per user: a later start hands its files over and ends here.
    const QList<QUrl> files = ovrin::commandLineFiles(line.files, QDir::currentPath());
    ovrin::SingleInstance instance;
    if (const std::optional<int> status = instance.handOverOrListen(files))
        return instance.errorString().isEmpty() ? *status : failStart(instance.errorString());
    // The custom themes of earlier versions leave the settings before anything opens them: with
    // them, the settings were read and written whole at every start, change and quit.
    const std::optional<QString> oldThemesKept = ovrin::OldThemeLibrary::setAside(ovrin::Defaults::sharedFilePath());
    // The stored sign-in is read first: the keyring answers over D-Bus while the rest is set up.
    QCoro::Task<void> signInRead = ovrin::AuthManager::shared().start();
    // The desktop entry's name and icon, for the task bar and the window manager.
    QGuiApplication::setDesktopFileName(QStringLiteral("ovrin"));
    if (const QString icon = ovrin::Resources::path(QStringLiteral("linux/ovrin.svg")); QFileInfo::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
    // A termination signal asks what Quit asks (unsaved changes are never dropped unasked), and a
    // second one while it asks ends it; before the window service exists there is nothing to ask
    // about.
    ovrin::quitOnTerminationSignals(app, [] {
        if (ovrin::WindowService* windows = ovrin::WindowService::shared())
            windows->terminateOnSignal();
        else
            QCoreApplication::exit(0);
    });
    // Failures that no caller awaited reach the user as an alert, asked as every alert is: in
    // front of the window the person uses, holding its keys, never in a nested event loop.
    ovrin::ErrorBoundary::setAlertHook(ovrin::alertOnItsOwn);
    ovrin::AppLook::apply(app);
    // On a bare X server the windows get the keys from the program itself.
    ovrin::KeysWithoutWindowManager::installWhereNeeded();
    // Without the shipped fonts every slide is drawn in another face: said before anything
    // else shows, rather than found out.
    if (const std::optional<QString> failure = ovrin::FontRegistry::shared().failure()) {
        QMessageBox alert(QMessageBox::Warning, QApplication::applicationName(),
                          QStringLiteral("Ovrin cannot show the slides' fonts."), QMessageBox::Ok);
        alert.setInformativeText(*failure);
        ovrin::keepOnScreen(&alert);
        alert.exec();
    }
    // Work folders and pictures of earlier processes that were killed or crashed.
    ovrin::AppPaths::removeLeftoversOfEndedProcesses();
    ovrin::ImagePickerService::setFileChooser(ovrin::chooseImageFile);
    // At termination the open editors' analytics sessions are closed; nothing waits for it.
    ovrin::DocumentCoordinator::setCloseAnalyticsSessions([] {
        if (auto* analytics = ovrin::AnalyticsManager::sharedIfCreated())
            analytics->closeAllSessions();
    });
    // Saves and opened documents give the recent files a picture of their first slide.
    ovrin::PresentationDocument::setThumbnailGenerator(ovrin::generateThumbnailData);
    // Slides may show the application's own named images.
    ovrin::SlideImageSource::setNamedImages([](const QString& name) { return ovrin::NamedImages::image(name); });
    ovrin::DocumentCoordinator::shared();
    ovrin::registerEditorScreens();
    // The theme picker offers the user's own themes as the store last read them: the themes move
    // out of the settings on the store's worker, and are read there.
    ovrin::ThemeStorageManager::shared().moveOldLibrary(ovrin::Defaults::sharedFilePath(), oldThemesKept);
    ovrin::CustomThemeSource::shared().install([] {
        QList<ovrin::CustomThemeSource::Entry> entries;
        for (const ovrin::CustomThemeEntry& entry : ovrin::ThemeStorageManager::shared().lastRead().themes)
            entries.append({entry.id, entry.name, entry.theme});
        return entries;
    });
    ovrin::registerLaunchScreens();
    // The welcome animation, the onboarding window's content, the tip sheets and the help
    // window's topics.
    ovrin::registerOnboardingScreens();
    // The launcher's "Not sure where to start?" sheet shows the topic picker.
    ovrin::LauncherScreens::setGetStartedTopic(
        [](std::function<void()> dismiss) { return ovrin::makeGetStartedTopicView(std::move(dismiss)); });
    // The New Presentation window shows the wizard.
    ovrin::MacOSAppDelegate::setNewPresentationContent([] { return new ovrin::CreatePresentationFlow; });
    // Closing the last window (the launcher among them) leaves the application running.
    QApplication::setQuitOnLastWindowClosed(ovrin::MacOSAppDelegate::applicationShouldTerminateAfterLastWindowClosed());

    // The launch path is chosen once the sign-in is known, and launching finishes on that same
    // turn of the event loop.
    std::unique_ptr<ovrin::AppLaunch> launch;
    QCoro::connect(std::move(signInRead), &app, [&launch, &instance, files] {
        launch = std::make_unique<ovrin::AppLaunch>([] { return ovrin::AuthManager::shared().authState(); },
                                                    ovrin::Updater::shared());
        ovrin::MacOSAppDelegate* delegate = &launch->delegate();
        // Onboarding's end and signing out start the application again through this.
        delegate->setProcessStarter(ovrin::RelaunchScript::startDetached);
        // What later starts hand over once the quit is final is kept for the next start here.
        delegate->setHandOnKeeper([&instance](const QList<QList<QUrl>>& lists) -> std::optional<QString> {
            if (instance.keepForNextStart(lists))
                return std::nullopt;
            return instance.errorString();
        });
        launch->finishLaunching();
        // Launching has finished: the files of this start (behind the welcome, when it shows),
        // then those later starts hand over.
        if (!files.isEmpty())
            delegate->application(files, ovrin::MacOSAppDelegate::Opening::behindWelcome);
        instance.setReceiver([delegate](const QList<QUrl>& handedOver) { delegate->openHandedOverFiles(handedOver); });
    });

    const int status = app.exec();
    // What later starts handed over while this one was quitting, and was not kept as the quit was
    // answered, opens in the next start, which waits for this process to end: nothing listens for
    // them here any more. They go to it through the single instance's folder, so that their
    // number is not bound by a command line, and are written there before it is started: a next
    // start is made only for files it will find.
    QList<QList<QUrl>> handedOn = launch ? launch->delegate().handedOverWhileQuitting() : QList<QList<QUrl>>();
    handedOn += instance.endHandOvers();
    if (!handedOn.isEmpty()) {
        if (!instance.keepForNextStart(handedOn)) {
            qCWarning(ovrin::logMain).noquote() << instance.errorString();
        } else if (launch) {
            (void)launch->delegate().startAgainForHandedOver();
        } else {
            try {
                ovrin::RelaunchScript::startDetached(
                    ovrin::RelaunchScript::program(),
                    ovrin::RelaunchScript::arguments(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath()));
                qCDebug(ovrin::logMain).noquote() << QStringLiteral("Starting Ovrin again for what was handed over while quitting");
            } catch (const ovrin::Error& error) {
                qCWarning(ovrin::logMain).noquote() << QStringLiteral("Could not start Ovrin again: ") + error.message();
            }
        }
    }
    // Give the closing analytics reports, and the backend's word of a sign-out, a moment to go
    // out before the process ends.
    {
        auto* analytics = ovrin::AnalyticsManager::sharedIfCreated();
        const auto sending = [analytics] {
            return (analytics && analytics->hasRunningJobs()) || ovrin::AuthManager::shared().isTellingBackend();
        };
        QDeadlineTimer deadline(2000);
        while (sending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The pictures of the documents this process opened or made go with it, once the workers
    // that may still read or write them are done: a quit leaves no copies in the cache. A save
    // under way is waited for to its end; any other worker is given a moment and then left, and
    // the pictures queued for the screen are not decoded or drawn at all.
    // The themes the person saved are written, within the same moment: a write of the themes'
    // store is done in a fraction of a second, and one that waits on a disk that does not answer
    // is left; a move of old themes stops at its next theme, or is left as it is, and goes on at
    // the next start.
    const QDeadlineTimer workersDeadline(kQuitWorkerWait);
    const bool themesDone = ovrin::ThemeStorageManager::shared().waitForAsked(workersDeadline);
    const bool workersDone = ovrin::KeptWork::waitAtQuit(*QThreadPool::globalInstance(), workersDeadline)
        && ovrin::SlidePictureCache::endAtQuit(workersDeadline);
    const bool done = themesDone && workersDone;
    ovrin::AppPaths::removeOwnFiles();
    if (!done) {
        // The application object would wait for those workers as it goes: the process ends
        // here, its settings written as the event loop ended. A picture a worker still writes is
        // removed by the next start, as one of a process that is gone.
        qCDebug(ovrin::logMain).noquote() << QStringLiteral("Quit without waiting for work that did not finish");
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
