/*
 * Holds the factories for the launch screens in one process-wide table and makes a new screen or
 * animation controller at each request. An unregistered view becomes a label, and an unregistered
 * animation becomes a controller that skips straight to its content.
 */
#include "app/LaunchScreens.h"

#include "app/EditorScreens.h"
#include "app/StartupAnimationController.h"
#include "ui/AppWindow.h"
#include "ui/WindowPlacement.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace ovrin {

namespace {

struct Factories {
    LaunchScreens::ContentView contentView;
    LaunchScreens::PreferencesView preferencesView;
    LaunchScreens::StartupAnimation startupAnimation;
};

Factories& factories()
{
    static Factories instance;
    return instance;
}

// No animation: the centre window shows its content at once and the completion follows on
// the next turn of the event loop, after play() has returned.
class PlaceholderStartupAnimation : public StartupAnimationController {
public:
    // The content provider runs once, before play() returns; the completion runs later.
    void play(ContentProvider contentProvider, std::function<void()> completion) override
    {
        auto* window = new AppWindow;
        window->setObjectName(QStringLiteral("startupCenterWindow"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(contentProvider());
        // The size is fixed first, so that the placement below is handed 800 by 600.
        window->setFixedSize(800, 600);
        WindowPlacement::fitAndCentre(window, window->size());
        window->show();
        // Stored before the completion is queued, so the completion can fetch the window through
        // centerWindow().
        m_centerWindow = window;
        // With this as the timer's context, destroying the controller first cancels the
        // completion.
        QTimer::singleShot(0, this, std::move(completion));
    }
    QWidget* centerWindow() const override { return m_centerWindow; }
    QObject* audioPlayer() const override { return nullptr; }

private:
    // Does not own the window, which has no parent and outlives the controller; it reads null once
    // the window is deleted.
    QPointer<QWidget> m_centerWindow;
};

} // namespace

void LaunchScreens::setContentView(ContentView factory) { factories().contentView = std::move(factory); }
void LaunchScreens::setPreferencesView(PreferencesView factory) { factories().preferencesView = std::move(factory); }
void LaunchScreens::setStartupAnimation(StartupAnimation factory) { factories().startupAnimation = std::move(factory); }

QWidget* LaunchScreens::contentView(DocumentToOpen& documentToOpen)
{
    const auto& make = factories().contentView;
    return make ? make(documentToOpen) : EditorScreens::placeholder(QStringLiteral("Launcher"));
}

QWidget* LaunchScreens::preferencesView(Updater& updater, StoredInt& selectedTab)
{
    const auto& make = factories().preferencesView;
    return make ? make(updater, selectedTab) : EditorScreens::placeholder(QStringLiteral("Settings"));
}

std::unique_ptr<StartupAnimationController> LaunchScreens::startupAnimation()
{
    const auto& make = factories().startupAnimation;
    // The caller owns the controller and must keep it alive until the completion has run.
    return make ? make() : std::make_unique<PlaceholderStartupAnimation>();
}

} // namespace ovrin
