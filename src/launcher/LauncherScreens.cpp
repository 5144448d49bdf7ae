/*
 * Keeps a factory for each of two launcher screens at file scope and calls it on each request;
 * while a factory is empty, a label stands in.
 */
#include "launcher/LauncherScreens.h"

#include <QLabel>

namespace ovrin {

namespace {

LauncherScreens::ThemesPage themesPageFactory;
LauncherScreens::GetStartedTopic getStartedTopicFactory;

} // namespace

// A later call replaces the factory; screens already made are not touched.
void LauncherScreens::setThemesPage(ThemesPage factory) { themesPageFactory = std::move(factory); }

void LauncherScreens::setGetStartedTopic(GetStartedTopic factory) { getStartedTopicFactory = std::move(factory); }

QWidget* LauncherScreens::themesPage()
{
    return themesPageFactory ? themesPageFactory() : placeholder(QStringLiteral("Themes"));
}

QWidget* LauncherScreens::getStartedTopic(std::function<void()> dismiss)
{
    return getStartedTopicFactory ? getStartedTopicFactory(std::move(dismiss))
                                  : placeholder(QStringLiteral("How do I start?"));
}

// The label has no parent, so whoever puts it in a layout takes it over.
QWidget* LauncherScreens::placeholder(const QString& name)
{
    auto* label = new QLabel(name);
    label->setObjectName(QStringLiteral("launcherPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(200, 120);
    return label;
}

} // namespace ovrin
