#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace ovrin {

class CheckForUpdatesViewModel;
class ToggleSwitch;
class Updater;

// The General tab: the interaction switches, the update check with the version lines, the
// legal pages and the contact links by mail.
class GeneralPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit GeneralPreferencesView(Updater& updater, QWidget* parent = nullptr);

    ToggleSwitch* hapticsSwitch() const { return m_haptics; }
    ToggleSwitch* soundsSwitch() const { return m_sounds; }
    QPushButton* checkForUpdatesButton() const { return m_checkForUpdates; }
    // None when the application has no version.
    QLabel* appVersionLine() const { return m_appVersion; }
    QLabel* interpreterVersionLine() const { return m_interpreterVersion; }
    QPushButton* privacyButton() const { return m_privacy; }
    QPushButton* termsButton() const { return m_terms; }
    QPushButton* contactButton() const { return m_contact; }

    // Asks how we can help and opens the matching mail link.
    void contactUs();

    // A display constant of the document format's reader, not the stored format's version.
    static constexpr auto fileInterpreterVersion = "1.2.0";
    static constexpr auto legalDate = "Last Updated 28 Jan, 2026";
    static const QString problemSubject;
    static const QString problemBody;
    static const QString suggestionSubject;
    static const QString suggestionBody;

private:
    ToggleSwitch* m_haptics;
    ToggleSwitch* m_sounds;
    CheckForUpdatesViewModel* m_updates;
    QPushButton* m_checkForUpdates;
    QLabel* m_appVersion = nullptr;
    QLabel* m_interpreterVersion;
    QPushButton* m_privacy;
    QPushButton* m_terms;
    QPushButton* m_contact;
};

} // namespace ovrin
