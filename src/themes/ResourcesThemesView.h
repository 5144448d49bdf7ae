#pragma once

#include "themes/CustomThemeEntry.h"
#include "themes/ThemeDetailView.h"
#include "themes/ThemeStorageManager.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

class QLabel;
class QScrollArea;

namespace ovrin {

class AdaptiveGridLayout;


// The themes page of the resources library: a short banner over a grid of tiles: "Create
// New", the user's themes (most recently changed first, each with "Delete" in its context
// menu; what the store's read held back, or set aside, is said under the banner) and the thirteen
// built-in themes. A tile opens the theme editor in a sheet; the page shows each read of the store
// (made on its worker), and reads it when it is shown, when a create or custom sheet closes and after
// a deletion. However a sheet closes, the keys go back to the tile that opened it (the tile now
// in its place when its theme is gone).
class ResourcesThemesView : public QWidget {
    Q_OBJECT

public:
    explicit ResourcesThemesView(QWidget* parent = nullptr);

    const QList<CustomThemeEntry>& customThemes() const { return m_customThemes; }
    // The tiles' names in grid order ("Create New" first).
    QStringList tileNames() const;
    // The tile of a name (the first one with it); none when there is no such tile.
    QWidget* tile(const QString& name) const;
    AdaptiveGridLayout* grid() const { return m_grid; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // What the last reload held back of the stored themes; hidden when nothing was.
    QLabel* libraryNote() const { return m_libraryNote; }
    // The open editor sheet, if any.
    ThemeDetailView* editor() const { return m_editor; }

    // Done once the store was read and the page shows it.
    QCoro::Task<> reload();
    void openCreateSheet();
    void openCustomSheet(const CustomThemeEntry& entry);
    void openPredefinedSheet(int predefinedIndex);
    // Asks "Delete Theme"; "Delete" removes the entry and reloads, or says why the disk refused.
    void confirmDelete(const CustomThemeEntry& entry);

    static constexpr int gridPadding = 12;
    static constexpr int minimumColumnWidth = 100;
    static constexpr int columnSpacing = 20;
    static constexpr int rowSpacing = 8;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The tile a sheet was opened from: its name, and the id of a user's theme, whose name may
    // change in the sheet or be another theme's too.
    struct Opener {
        QString name;
        std::optional<QUuid> customThemeId;
    };

    void showLibrary(const ThemeStorageManager::Library& library);
    void rebuildTiles();
    void openSheet(ThemeDetailView* sheet, bool reloadsOnClose, const Opener& opener);
    QWidget* tileOf(const Opener& opener) const;

    QScrollArea* m_scroll;
    QLabel* m_libraryNote = nullptr;
    AdaptiveGridLayout* m_grid;
    QList<CustomThemeEntry> m_customThemes;
    QList<std::pair<QString, QWidget*>> m_tiles;
    QPointer<ThemeDetailView> m_editor;
};

} // namespace ovrin
