#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace ovrin {

// Screens the launcher shows that later subsystems build. The executable registers each
// factory; until then the launcher shows a plain label naming the screen. Every call makes
// a new screen.
class LauncherScreens {
public:
    // The theme library page of the resources library.
    using ThemesPage = std::function<QWidget*()>;
    // The "How do I start?" topic view; `dismiss` closes the sheet it is shown in.
    using GetStartedTopic = std::function<QWidget*(std::function<void()> dismiss)>;

    static void setThemesPage(ThemesPage factory);
    static void setGetStartedTopic(GetStartedTopic factory);

    static QWidget* themesPage();
    static QWidget* getStartedTopic(std::function<void()> dismiss);

    // The label an unregistered screen shows.
    static QWidget* placeholder(const QString& name);
};

} // namespace ovrin
