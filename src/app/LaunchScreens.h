#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace ovrin {

class DocumentToOpen;
class StartupAnimationController;
class StoredInt;
class Updater;

// The screens of the launch that later subsystems build: the launcher window's content, the
// settings window's content and the first-launch animation. The executable registers each
// factory; until then the host shows a plain placeholder, and the animation is a placeholder
// that shows its content at once. Every factory makes a new object on each call.
class LaunchScreens {
public:
    // The launcher's root view, bound both ways to the application's document to open.
    using ContentView = std::function<QWidget*(DocumentToOpen& documentToOpen)>;
    // The settings' root view, given the updater and its selected tab bound to the defaults
    // key "app.ovrin.preferencesSelectedTab".
    using PreferencesView = std::function<QWidget*(Updater& updater, StoredInt& selectedTab)>;
    using StartupAnimation = std::function<std::unique_ptr<StartupAnimationController>()>;

    static void setContentView(ContentView factory);
    static void setPreferencesView(PreferencesView factory);
    static void setStartupAnimation(StartupAnimation factory);

    static QWidget* contentView(DocumentToOpen& documentToOpen);
    static QWidget* preferencesView(Updater& updater, StoredInt& selectedTab);
    static std::unique_ptr<StartupAnimationController> startupAnimation();
};

} // namespace ovrin
