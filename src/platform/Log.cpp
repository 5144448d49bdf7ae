/*
 * Defines the logging categories, each with info as the lowest level it shows by default, and two
 * helpers for code that handles log lines. One recognises a category by its prefix alone, without
 * a list of the categories; the other shortens text before it goes into a line.
 */
#include "platform/Log.h"

#include "platform/Text.h"

#include <cstring>

namespace ovrin {

// Debug lines are off by default, as in KDE's applications; info, warnings and errors show.
Q_LOGGING_CATEGORY(logApp, "ovrin.app", QtInfoMsg)
Q_LOGGING_CATEGORY(logArc, "ovrin.arc", QtInfoMsg)
Q_LOGGING_CATEGORY(logAssistant, "ovrin.assistant", QtInfoMsg)
Q_LOGGING_CATEGORY(logBackend, "ovrin.backend", QtInfoMsg)
Q_LOGGING_CATEGORY(logCanvas, "ovrin.canvas", QtInfoMsg)
Q_LOGGING_CATEGORY(logCreate, "ovrin.create", QtInfoMsg)
Q_LOGGING_CATEGORY(logDirector, "ovrin.director", QtInfoMsg)
Q_LOGGING_CATEGORY(logDocument, "ovrin.document", QtInfoMsg)
Q_LOGGING_CATEGORY(logEditor, "ovrin.editor", QtInfoMsg)
Q_LOGGING_CATEGORY(logLauncher, "ovrin.launcher", QtInfoMsg)
Q_LOGGING_CATEGORY(logLocalbackend, "ovrin.localbackend", QtInfoMsg)
Q_LOGGING_CATEGORY(logMain, "ovrin.main", QtInfoMsg)
Q_LOGGING_CATEGORY(logModel, "ovrin.model", QtInfoMsg)
Q_LOGGING_CATEGORY(logOnboarding, "ovrin.onboarding", QtInfoMsg)
Q_LOGGING_CATEGORY(logPanels, "ovrin.panels", QtInfoMsg)
Q_LOGGING_CATEGORY(logPictures, "ovrin.pictures", QtInfoMsg)
Q_LOGGING_CATEGORY(logPlatform, "ovrin.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(logPreferences, "ovrin.preferences", QtInfoMsg)
Q_LOGGING_CATEGORY(logRender, "ovrin.render", QtInfoMsg)
Q_LOGGING_CATEGORY(logSheets, "ovrin.sheets", QtInfoMsg)
Q_LOGGING_CATEGORY(logSlides, "ovrin.slides", QtInfoMsg)
Q_LOGGING_CATEGORY(logTheme, "ovrin.theme", QtInfoMsg)
Q_LOGGING_CATEGORY(logThemes, "ovrin.themes", QtInfoMsg)
Q_LOGGING_CATEGORY(logUi, "ovrin.ui", QtInfoMsg)

bool isOwnLogCategory(const char* category)
{
    // The null test comes first because strncmp must not be given a null pointer. Six is the
    // length of "ovrin." with its dot, so "ovrin.app" matches while "ovrin" and "ovrinx.app" do
    // not. A new category needs this prefix to be recognised.
    return category && std::strncmp(category, "ovrin.", 6) == 0;
}

QString loggedText(const QString& text)
{
    return text::elided(text, kLoggedTextLength);
}

} // namespace ovrin
