/*
 * Holds the working state of a theme editor and carries it to the store. Each setter replaces one
 * value and signals the change, but stays silent when the value is the same. save() and
 * deleteTheme() are coroutines: they use the theme and id given at construction to decide what to
 * ask of the store, wait for it, and return a result for the caller to act on.
 */
#include "themes/ThemeDetailViewModel.h"

#include "model/TableBlock.h"
#include "model/TextBlock.h"
#include "platform/Text.h"
#include "theme/TableStyle.h"
#include "themes/ThemeStorageManager.h"

#include <qcorofuture.h>

namespace ovrin {

// m_editableTheme and m_themeName are built from members, because the parameters have been moved
// from by then. This needs m_title and m_theme to stay declared ahead of them in the class.
ThemeDetailViewModel::ThemeDetailViewModel(QString title, QString subtitle, std::optional<Theme> theme,
                                           bool isEditable, std::optional<QUuid> themeId, QObject* parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_theme(std::move(theme))
    , m_isEditable(isEditable)
    , m_themeId(themeId)
    , m_editableTheme(m_theme ? *m_theme : startingTheme())
    , m_themeName(m_title)
{
}

Theme ThemeDetailViewModel::startingTheme()
{
    Theme theme;
    theme.contentMargins = 110;
    theme.elementSpacing = 36;
    theme.altBackgroundColor = RGBColor{0, 0, 0};
    theme.backgroundColor = RGBColor{1, 1, 1};
    theme.textStyles = Theme::defaultTextStyles();
    theme.tableStyle = TableStyle::defaultStyle();
    // Derived last, because a colour or text style set after this call would not reach the table
    // style.
    theme.tableStyle = TableStyle::fromTheme(theme);
    return theme;
}

Slide ThemeDetailViewModel::previewSlide(ColorSchemeMode scheme)
{
    const auto text = [](BlockType type, const QString& content) {
        TextBlock block;
        block.id = QUuid::createUuid();
        block.type = type;
        block.contentAlignment = ContentAlignment::leading;
        block.content = content;
        return ContentBlock(block);
    };
    TableBlock table;
    table.id = QUuid::createUuid();
    table.contentAlignment = ContentAlignment::center;
    // Must match the two cells that row() puts in each row below.
    table.columnCount = 2;
    table.hasHeaderRow = true;
    table.hasHeaderColumn = false;
    const auto row = [](const QString& a, const QString& b) { return QList<TableCell>{TableCell{a}, TableCell{b}}; };
    table.rows = {row(QStringLiteral("Feature"), QStringLiteral("Value")),
                  row(QStringLiteral("Design"), QStringLiteral("Beautiful")),
                  row(QStringLiteral("Impact"), QStringLiteral("Powerful"))};
    // The scheme reaches the slide only through the last argument; the texts and the table are the
    // same for both schemes.
    return Slide(QUuid::createUuid(),
                 {text(BlockType::h1, QStringLiteral("Everything starts here")),
                  text(BlockType::h2, QStringLiteral("On an empty page")),
                  text(BlockType::quote, QStringLiteral("Fill it with greatness")),
                  text(BlockType::body, QStringLiteral("Captivate the stage.")), ContentBlock(table)},
                 ContentArrangement::top, std::nullopt, scheme == ColorSchemeMode::alt);
}

void ThemeDetailViewModel::setEditableTheme(const Theme& theme)
{
    // An equal theme ends here without a signal, so a control that answers editableThemeChanged by
    // setting the same theme again starts no loop.
    if (theme == m_editableTheme)
        return;
    m_editableTheme = theme;
    Q_EMIT editableThemeChanged(m_editableTheme);
}

void ThemeDetailViewModel::setColorScheme(ColorSchemeMode scheme)
{
    if (scheme == m_colorScheme)
        return;
    m_colorScheme = scheme;
    Q_EMIT colorSchemeChanged(scheme);
}

void ThemeDetailViewModel::setTypographyMode(TypographyMode mode)
{
    if (mode == m_typographyMode)
        return;
    m_typographyMode = mode;
    Q_EMIT typographyModeChanged(mode);
}

void ThemeDetailViewModel::setThemeName(const QString& name)
{
    // The name is compared and kept exactly as typed, without trimming, so a single space counts
    // as a name.
    if (name == m_themeName)
        return;
    m_themeName = name;
    Q_EMIT themeNameChanged(name);
}

QCoro::Task<ThemeDetailViewModel::Saved> ThemeDetailViewModel::save()
{
    // Checked first, so an empty name is refused for a built-in theme too.
    if (m_themeName.isEmpty())
        co_return Saved{SaveResult::emptyName, emptyNameMessage};
    // A theme without an id has no stored entry to update, so this reports done and writes
    // nothing.
    if (m_theme && !m_themeId)
        co_return Saved{SaveResult::done, {}};
    ThemeStorageManager& store = ThemeStorageManager::shared();
    // The id can be dereferenced here because the check above has returned for a theme without
    // one. A new theme does not use the id.
    QFuture<ThemeStorageManager::Written> writing = m_theme ? store.updateThemeLater(*m_themeId, m_themeName, m_editableTheme)
                                                            : store.saveThemeLater(m_themeName, m_editableTheme);
    // Nothing of this model is touched after the wait: the editor may have gone meanwhile.
    const ThemeStorageManager::Written written = co_await writing;
    if (!written)
        co_return Saved{SaveResult::notWritten, written.failure};
    co_return Saved{SaveResult::done, {}};
}

QCoro::Task<ThemeDetailViewModel::Deleted> ThemeDetailViewModel::deleteTheme()
{
    if (!m_themeId)
        co_return Deleted{DeleteResult::notStored, {}};
    QFuture<std::optional<QString>> deleting = ThemeStorageManager::shared().deleteThemeLater(*m_themeId);
    // Nothing of this model is touched after the wait: the editor may have gone meanwhile.
    const std::optional<QString> failure = co_await deleting;
    // Here a value means failure and holds the reason; no value means the theme was deleted.
    if (failure)
        co_return Deleted{DeleteResult::notDeleted, *failure};
    co_return Deleted{DeleteResult::done, {}};
}

QString ThemeDetailViewModel::notDeletedMessage(const QString& name)
{
    return QStringLiteral("The theme \u201c%1\u201d was not deleted.").arg(text::elided(name));
}

QString ThemeDetailViewModel::deleteQuestion(const QString& name)
{
    return QStringLiteral("Are you sure you want to delete '") + name +
           QStringLiteral("'? This action cannot be undone.");
}

} // namespace ovrin
