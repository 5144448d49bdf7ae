#pragma once

#include "model/Slide.h"
#include "theme/Theme.h"
#include "themes/ColorSchemeMode.h"
#include "themes/TypographyMode.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <qcorotask.h>

#include <optional>

namespace ovrin {

// The state of one theme editor: the working copy of the theme that every control replaces
// whole and the preview shows, the colour scheme and typography form shown, and the name.
// Nothing is stored until save; the store is ThemeStorageManager::shared().
class ThemeDetailViewModel : public QObject {
    Q_OBJECT

public:
    // `theme` none: a new theme, starting from startingTheme().
    ThemeDetailViewModel(QString title, QString subtitle, std::optional<Theme> theme, bool isEditable,
                         std::optional<QUuid> themeId, QObject* parent = nullptr);

    // White standard and black alternative background, margins 110, spacing 36, the default
    // text styles and the table style derived from them.
    static Theme startingTheme();
    // Four sample texts and a small table, in the alternative scheme when asked; fresh ids.
    static Slide previewSlide(ColorSchemeMode scheme);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    const std::optional<Theme>& theme() const { return m_theme; }
    bool isEditable() const { return m_isEditable; }
    std::optional<QUuid> themeId() const { return m_themeId; }
    // The name field is offered for a new theme and for an editable one.
    bool showsNameGroup() const { return !m_theme || m_isEditable; }

    const Theme& editableTheme() const { return m_editableTheme; }
    void setEditableTheme(const Theme& theme);
    ColorSchemeMode colorScheme() const { return m_colorScheme; }
    void setColorScheme(ColorSchemeMode scheme);
    TypographyMode typographyMode() const { return m_typographyMode; }
    void setTypographyMode(TypographyMode mode);
    QString themeName() const { return m_themeName; }
    void setThemeName(const QString& name);

    // "Save" is enabled while the name has any character at all.
    bool canSave() const { return !m_themeName.isEmpty(); }

    enum class SaveResult { emptyName, notWritten, done };
    struct Saved {
        SaveResult result;
        // Why it was not saved, in words for the person; empty when done.
        QString why;
    };
    // An empty name is refused; otherwise a new theme is saved, an edited one updated (a built-in
    // one stores nothing), by the store's worker before any read asked for after. Done, the
    // editor closes; refused or not written, it stays open with its edit and says why.
    QCoro::Task<Saved> save();
    enum class DeleteResult { notStored, notDeleted, done };
    struct Deleted {
        DeleteResult result;
        // Why it was not deleted, in words for the person; empty otherwise.
        QString why;
    };
    // Deletes the stored theme on the store's worker. Done, the editor closes; not deleted, it
    // stays open and says why, as a save does; a theme never stored deletes nothing.
    QCoro::Task<Deleted> deleteTheme();

    static inline const QString emptyNameMessage = QStringLiteral("Please enter a theme name");
    // The confirmation question before a custom theme is deleted (here and on the themes page).
    static QString deleteQuestion(const QString& name);
    // The alert over a delete the disk refused (here and on the themes page), its reason below.
    static QString notDeletedMessage(const QString& name);

Q_SIGNALS:
    void editableThemeChanged(const Theme& theme);
    void colorSchemeChanged(ColorSchemeMode scheme);
    void typographyModeChanged(TypographyMode mode);
    void themeNameChanged(const QString& name);

private:
    QString m_title;
    QString m_subtitle;
    std::optional<Theme> m_theme;
    bool m_isEditable;
    std::optional<QUuid> m_themeId;
    Theme m_editableTheme;
    ColorSchemeMode m_colorScheme = ColorSchemeMode::standard;
    TypographyMode m_typographyMode = TypographyMode::simplified;
    QString m_themeName;
};

} // namespace ovrin
