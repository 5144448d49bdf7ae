#pragma once

#include <QWidget>

#include <functional>

class QDialog;

namespace ovrin {

// Puts the onboarding subsystem's screens into the hosts that show them: the first launch's
// welcome animation, the onboarding window's content, the editor's tip sheets and the help
// window's three topics. The executable calls it once at start-up.
void registerOnboardingScreens();

// A tip's contents in a window-modal sheet on `parent`, filled with the grouped background;
// `makeContent` receives the sheet's dismiss.
QDialog* makeTipSheet(QWidget* parent, const std::function<QWidget*(std::function<void()> dismiss)>& makeContent);

// The topic picker as the launcher's sheet and the help window show it.
QWidget* makeGetStartedTopicView(std::function<void()> dismiss);

} // namespace ovrin
