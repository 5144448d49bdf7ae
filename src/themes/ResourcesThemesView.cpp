/*
 * Shows the theme library as a grid of clickable tiles and runs creating, editing and deleting
 * from it. Data takes one path: a read by ThemeStorageManager emits libraryRead, showLibrary()
 * copies the themes, and rebuildTiles() makes the tiles anew; reload() only starts a read and
 * waits for it. m_tiles and m_customThemes go together by position: tile 0 is "Create New", tile i
 * + 1 is custom theme i, and the predefined themes follow. A click opens an editor through
 * openSheet(), which leaves the rest to the sheet's closing. Coroutines that use the view after a
 * wait test a QPointer first.
 */
#include "themes/ResourcesThemesView.h"

#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/Prompter.h"
#include "theme/PredefinedThemes.h"
#include "theme/SystemFont.h"
#include "themes/SectionCard.h"
#include "themes/ThemeDetailView.h"
#include "themes/ThemeDetailViewModel.h"
#include "themes/ThemeStorageManager.h"
#include "ui/AdaptiveGridLayout.h"
#include "ui/ContinuousCorners.h"
#include "ui/SoftScrollView.h"
#include "ui/TextLines.h"
#include "ui/ThemeMiniature.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcorofuture.h>

namespace ovrin {

namespace {

constexpr double tileWidth = ThemeMiniature::width;
constexpr double tileHeight = ThemeMiniature::height;
constexpr int labelSpacing = 8;

// A caption under a tile wraps within the tile's width, to at most this many lines: a name read
// from the store may be long, and is elided.
constexpr int captionLines = 3;

// A tile: a 100 x 120 face and a caption under it; a plain button. The caption is wrapped once,
// not at each of the many times the grid asks for the tile's size.
class Tile : public QAbstractButton {
public:
    Tile(const QString& caption, QWidget* parent)
        : QAbstractButton(parent)
    {
        // Text and font are both set before wrapCaption(), which reads them.
        setText(caption);
        setAccessibleName(caption);
        setFont(SystemFont::font(SystemFont::Style::caption));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        wrapCaption();
    }

    QSize sizeHint() const override
    {
        // The 2 added each way is the 1 that faceRect() leaves free on each side; the dashed
        // outline, 2 wide and centred on the face's edge, needs it. Two caption lines of 14 make a
        // tile 120 + 8 + 28 + 2 = 158 high.
        const int height = int(tileHeight) + labelSpacing + int(m_lines.size()) * QFontMetrics(font()).height();
        return {int(tileWidth) + 2, height + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QRectF faceRect() { return {1, 1, tileWidth, tileHeight}; }

protected:
    // Paints only inside or along `face`. It may leave its pen and brush set, as paintEvent() sets
    // the font and pen anew before the caption.
    virtual void paintFace(QPainter& painter, const QRectF& face) = 0;

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFace(painter, faceRect());
        painter.setFont(font());
        painter.setPen(NamedColors::label());
        TextLines::paintCentred(painter, m_lines, QPointF(faceRect().left(), faceRect().bottom() + labelSpacing),
                                tileWidth);
    }

    void changeEvent(QEvent* event) override
    {
        QAbstractButton::changeEvent(event);
        // The wrapped lines and the tile's height both depend on the font, so the caption is
        // wrapped again and the layout told to ask for the size anew.
        if (event->type() == QEvent::FontChange) {
            wrapCaption();
            updateGeometry();
        }
    }

private:
    // Runs at construction and on a font change only: text set later would keep the old lines.
    void wrapCaption() { m_lines = TextLines::wrapped(text(), font(), tileWidth, captionLines); }

    QStringList m_lines;
};

// "Create New": an accent-tinted card with a plus and a dashed outline (ThemeCreateButton).
class ThemeCreateButton : public Tile {
public:
    explicit ThemeCreateButton(QWidget* parent)
        : Tile(QStringLiteral("Create New"), parent)
    {
        setObjectName(QStringLiteral("themeCreateButton"));
    }

protected:
    void paintFace(QPainter& painter, const QRectF& face) override
    {
        const QPainterPath shape = ContinuousCorners::roundedRect(face, ThemeMiniature::cornerRadius);
        QColor tint = NamedColors::accentColor();
        tint.setAlphaF(0.2);
        painter.fillPath(shape, tint);
        const QPixmap plus = Icons::pixmap(QStringLiteral("plus.circle.fill"), 28, NamedColors::accentColor());
        // The size in logical pixels, not the pixmap's own, so that the plus stays centred on a
        // high-density screen.
        const QSizeF size = plus.deviceIndependentSize();
        painter.drawPixmap(QPointF(face.center().x() - size.width() / 2, face.center().y() - size.height() / 2), plus);
        QPen dashed(NamedColors::accentColor(), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setDashPattern({2.5, 2.5}); // 5 on, 5 off at a width of 2
        dashed.setMiterLimit(10);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
};

// A theme's miniature and name (ThemeCardView).
class ThemeCardView : public Tile {
public:
    ThemeCardView(const Theme& theme, const QString& themeName, QWidget* parent)
        : Tile(themeName, parent)
        , m_theme(theme)
    {
        setObjectName(QStringLiteral("themeCard"));
    }

protected:
    void paintFace(QPainter& painter, const QRectF& face) override
    {
        ThemeMiniature::paint(painter, face, m_theme);
        QColor outline = NamedColors::gray();
        outline.setAlphaF(0.2);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ContinuousCorners::roundedRect(face, ThemeMiniature::cornerRadius));
    }

private:
    // A copy, so the card can still paint after the list it was made from is replaced.
    Theme m_theme;
};

// A tile centred in its cell.
QWidget* centred(QWidget* tile, QWidget* parent)
{
    // The two equal stretches share what the column has over: in a cell 140 wide, a tile 102 wide
    // gets 19 on either side. The cell becomes the tile's parent, so deleting the cell deletes the
    // tile.
    auto* cell = new QWidget(parent);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    tile->setParent(cell);
    layout->addWidget(tile);
    layout->addStretch(1);
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return cell;
}

} // namespace

// Builds the page once, from the top down: banner, library note, grid. Later reads change only the
// note and the tiles.
ResourcesThemesView::ResourcesThemesView(QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_grid(new AdaptiveGridLayout(minimumColumnWidth, std::nullopt, columnSpacing, rowSpacing))
{
    setObjectName(QStringLiteral("resourcesThemesView"));

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(4);

    auto* banner = new QWidget(page);
    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(16, 0, 16, 0);
    auto* bannerCard = new SectionCard(banner, 10);
    auto* bannerCardLayout = new QHBoxLayout(bannerCard);
    bannerCardLayout->setContentsMargins(6, 8, 6, 8);
    auto* bannerText = new QLabel(bannerCard);
    bannerText->setObjectName(QStringLiteral("themesBanner"));
    QColor foreground = NamedColors::simpleForeground();
    foreground.setAlphaF(0.6);
    // HexArgb carries the opacity into the HTML, where plain #rrggbb would lose it: 0.6 becomes 99
    // in front of the colour.
    bannerText->setText(Icons::inlineHtml(QStringLiteral("info.circle.fill"), 12, foreground) +
                        QStringLiteral("<span style=\"color:%1\"> Browse the predefined themes and create your own.</span>")
                            .arg(foreground.name(QColor::HexArgb)));
    bannerText->setTextFormat(Qt::RichText);
    bannerText->setFont(SystemFont::font(12, QFont::Medium));
    bannerCardLayout->addWidget(bannerText);
    bannerCardLayout->addStretch(1);
    bannerLayout->addWidget(bannerCard);
    pageLayout->addWidget(banner);

    // What a read of a library edited by hand held back, and that it is kept.
    m_libraryNote = new QLabel(page);
    m_libraryNote->setObjectName(QStringLiteral("themesLibraryNote"));
    m_libraryNote->setWordWrap(true);
    m_libraryNote->setContentsMargins(gridPadding + 4, 4, gridPadding + 4, 0);
    m_libraryNote->setFont(SystemFont::font(12, QFont::Medium));
    // Hidden until showLibrary() has something to say, so that an empty label takes no room above
    // the grid.
    m_libraryNote->hide();
    pageLayout->addWidget(m_libraryNote);

    auto* gridHost = new QWidget(page);
    gridHost->setObjectName(QStringLiteral("themesGrid"));
    m_grid->setParent(nullptr);
    // Makes gridHost the grid's parent widget, which rebuildTiles() asks for when it makes tiles;
    // this must come before the first showLibrary().
    gridHost->setLayout(m_grid);
    m_grid->setContentsMargins(gridPadding, 6, gridPadding, 12);
    pageLayout->addWidget(gridHost);
    // Takes up the height left over, so a short grid stays at the top of the page.
    pageLayout->addStretch(1);

    SoftScrollView::applyLook(m_scroll, {});
    m_scroll->setWidget(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // Whatever reads the store (a reload here, the move of old themes at start) shows here.
    ThemeStorageManager& store = ThemeStorageManager::shared();
    connect(&store, &ThemeStorageManager::libraryRead, this, [this, &store] { showLibrary(store.lastRead()); });
    // Fills the page at once from what the store read last, before showEvent() starts a fresh
    // read.
    showLibrary(store.lastRead());
}

// Each show starts a new read, and the tiles already there stay until its result arrives.
void ResourcesThemesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ErrorBoundary::spawn(this, QStringLiteral("ResourcesThemesView"), [this] { return reload(); });
}

// Touches no member once the wait is over, so it needs no check that the view still exists; a
// caller that goes on to use the view must make its own.
QCoro::Task<> ResourcesThemesView::reload()
{
    // Read on the store's worker; what it read comes back through libraryRead.
    // Awaited as done, not for its result: a store gone meanwhile cancels it.
    QFuture<void> read = ThemeStorageManager::shared().read().then([](const ThemeStorageManager::Library&) {});
    co_await read;
}

// Takes over a finished read in a fixed order: find the focused tile, replace the themes, rebuild,
// give the focus back. The first step must come before m_customThemes changes, since the old tiles
// match only the old list.
void ResourcesThemesView::showLibrary(const ThemeStorageManager::Library& library)
{
    // A read may come at any time (the move of old themes at start): the keys stay on the tile
    // they were on, made anew.
    std::optional<Opener> focused;
    qsizetype place = -1;
    // The window's own focus widget is remembered even while another window, such as an open
    // editor, is active. On the call from the constructor m_tiles is empty, so nothing is looked
    // up.
    const QWidget* keys = window()->focusWidget();
    for (qsizetype i = 0; keys && i < m_tiles.size(); ++i) {
        if (m_tiles[i].second == keys) {
            place = i;
            focused = Opener{m_tiles[i].first, std::nullopt};
            // Only tiles 1 to n belong to custom themes, and these are remembered by id, which
            // holds when a name changes or is used twice. "Create New" and the predefined themes
            // keep the name alone.
            if (i >= 1 && i <= m_customThemes.size())
                focused->customThemeId = m_customThemes[i - 1].id;
        }
    }
    m_customThemes = library.themes;
    const QString note = library.note();
    m_libraryNote->setText(note);
    m_libraryNote->setVisible(!note.isEmpty());
    rebuildTiles();
    if (focused) {
        QWidget* tile = tileOf(*focused);
        // When the theme is gone, the focus goes to whatever now has its place. With themes A and
        // B, B is tile 2; once B is deleted, tile 2 is the first predefined theme. The place is
        // cut to the last tile if the grid became shorter.
        if (!tile && !m_tiles.isEmpty())
            tile = m_tiles[std::min(place, m_tiles.size() - 1)].second;
        if (tile)
            tile->setFocus(Qt::OtherFocusReason);
    }
}

// Names come in grid order, and a name that two themes share appears twice.
QStringList ResourcesThemesView::tileNames() const
{
    QStringList names;
    for (const auto& [name, tile] : m_tiles)
        names.append(name);
    return names;
}

// Gives the first tile of that name in grid order, or null if there is none. Names need not be
// unique, which is why tileOf() finds custom themes by id.
QWidget* ResourcesThemesView::tile(const QString& name) const
{
    for (const auto& [tileName, tile] : m_tiles) {
        if (tileName == name)
            return tile;
    }
    return nullptr;
}

// The order in which tiles are added here is a rule for the whole view: showLibrary() and tileOf()
// work out a custom theme's tile from its position. A new kind of tile placed before or among the
// custom themes would shift both.
void ResourcesThemesView::rebuildTiles()
{
    m_grid->clear();
    // Emptied together with the grid, so the list keeps no pointer to a tile of the last build.
    m_tiles.clear();
    QWidget* host = m_grid->parentWidget();
    // The grid gets the cell, but m_tiles keeps the tile inside it, as that is what takes the
    // focus and carries the name.
    const auto add = [&](Tile* tile) {
        m_grid->addWidget(centred(tile, host));
        m_tiles.append({tile->text(), tile});
    };
    auto* create = new ThemeCreateButton(host);
    connect(create, &QAbstractButton::clicked, this, &ResourcesThemesView::openCreateSheet);
    add(create);
    for (const CustomThemeEntry& entry : std::as_const(m_customThemes)) {
        auto* card = new ThemeCardView(entry.theme, entry.name, host);
        // The entry is captured by copy: a later read replaces m_customThemes, and a reference
        // into it would dangle.
        connect(card, &QAbstractButton::clicked, this, [this, entry] { openCustomSheet(entry); });
        card->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(card, &QWidget::customContextMenuRequested, this, [this, card, entry](const QPoint& position) {
            // popup() returns while the menu is still open, so the menu lives on the heap and
            // deletes itself on closing. As the card's child it also goes if the card is deleted
            // first.
            auto* menu = new QMenu(card);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QAction* remove = menu->addAction(QStringLiteral("Delete"));
            remove->setObjectName(QStringLiteral("deleteThemeAction"));
            connect(remove, &QAction::triggered, this, [this, entry] { confirmDelete(entry); });
            menu->popup(card->mapToGlobal(position));
        });
        add(card);
    }
    const QList<PredefinedThemes> predefined = PredefinedThemes::allCases();
    for (int i = 0; i < predefined.size(); ++i) {
        auto* card = new ThemeCardView(predefined[i].theme(), predefined[i].rawValue(), host);
        // Only the index is captured; openPredefinedSheet() fetches the list again and checks the
        // index against it.
        connect(card, &QAbstractButton::clicked, this, [this, i] { openPredefinedSheet(i); });
        add(card);
    }
}

// Shows the editor and returns; what follows hangs on the dialog's finished signal. `opener` names
// the tile to give the focus back to, and `reloadsOnClose` says whether the store may have changed
// meanwhile.
void ResourcesThemesView::openSheet(ThemeDetailView* sheet, bool reloadsOnClose, const Opener& opener)
{
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = sheet;
    // The tile the keys were on goes with the reload: they go to the one made in its place, not
    // on to the window's next control.
    qsizetype place = -1;
    // The place is noted while the opener's tile still exists, as it can't be worked out once the
    // theme is deleted. It stays -1 if no tile matches.
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        if (m_tiles[i].second == tileOf(opener))
            place = i;
    // finished comes on accepting and rejecting alike, so a cancelled editor reloads too and gets
    // its focus handed back the same way.
    connect(sheet, &QDialog::finished, this, [this, reloadsOnClose, opener, place] {
        ErrorBoundary::spawn(this, QStringLiteral("ResourcesThemesView"),
                             [this, reloadsOnClose, opener, place]() -> QCoro::Task<> {
                                 QPointer<ResourcesThemesView> self(this);
                                 if (reloadsOnClose)
                                     co_await reload();
                                 // The view may have been destroyed during the reload, and
                                 // tileOf() reads its members.
                                 if (!self)
                                     co_return;
                                 QWidget* tile = tileOf(opener);
                                 // Reached when the theme was deleted in its own editor: if it was
                                 // tile 2, the focus goes to the tile that is second after "Create
                                 // New" now, or to the last one.
                                 if (!tile && place >= 0 && !m_tiles.isEmpty())
                                     tile = m_tiles[std::min(place, m_tiles.size() - 1)].second;
                                 if (tile)
                                     tile->setFocus(Qt::OtherFocusReason);
                             });
    });
    sheet->open();
}

// An opener without an id is looked up by name. One with an id is never matched by name, so null
// means that its theme is no longer in the list.
QWidget* ResourcesThemesView::tileOf(const Opener& opener) const
{
    if (!opener.customThemeId)
        return tile(opener.name);
    // The user's themes follow "Create New", in the order of the list they were made from.
    for (qsizetype i = 0; i < m_customThemes.size(); ++i)
        if (m_customThemes[i].id == *opener.customThemeId)
            return m_tiles.value(i + 1).second;
    return nullptr;
}

// Passes neither a theme nor an id, as there is none yet. A theme saved in the sheet gets its tile
// from the reload on closing.
void ResourcesThemesView::openCreateSheet()
{
    openSheet(new ThemeDetailView(QStringLiteral("New Theme"), QStringLiteral("Custom Theme"), std::nullopt, true,
                                  std::nullopt, this),
              true, {QStringLiteral("Create New"), std::nullopt});
}

// The id goes to the editor and the opener both, so the focus finds its way back to the tile even
// if the theme was renamed.
void ResourcesThemesView::openCustomSheet(const CustomThemeEntry& entry)
{
    openSheet(new ThemeDetailView(entry.name, QStringLiteral("Custom Theme"), entry.theme, true, entry.id, this), true,
              {entry.name, entry.id});
}

// An index outside the list opens nothing.
void ResourcesThemesView::openPredefinedSheet(int predefinedIndex)
{
    const QList<PredefinedThemes> all = PredefinedThemes::allCases();
    if (predefinedIndex < 0 || predefinedIndex >= all.size())
        return;
    const PredefinedThemes theme = all[predefinedIndex];
    // Nothing can be stored from a built-in theme's editor, so its closing reloads nothing.
    openSheet(new ThemeDetailView(theme.rawValue(), QStringLiteral("Predefined Theme"), theme.theme(), false,
                                  std::nullopt, this),
              false, {theme.rawValue(), std::nullopt});
}

// Asks, deletes, reloads, and then reports a failure if there was one. Each wait can outlast the
// view, so `self` is tested after each one that more work follows.
void ResourcesThemesView::confirmDelete(const CustomThemeEntry& entry)
{
    ErrorBoundary::spawn(this, QStringLiteral("ResourcesThemesView"), [this, entry]() -> QCoro::Task<> {
        QPointer<ResourcesThemesView> self(this);
        Alert alert;
        alert.window = this;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("Delete Theme");
        alert.informativeText = ThemeDetailViewModel::deleteQuestion(entry.name);
        alert.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
        // An index into `buttons`, as the answer is: 0 is "Delete", 1 is "Cancel". Anything but 0
        // leaves the theme alone.
        alert.cancelButton = 1;
        const QUuid id = entry.id;
        const int answer = co_await Prompter::shared().ask(alert);
        if (!self || answer != 0)
            co_return;
        QFuture<std::optional<QString>> deleting = ThemeStorageManager::shared().deleteThemeLater(id);
        // Holds the reason when deleting failed, and is empty when it worked.
        const std::optional<QString> failure = co_await deleting;
        if (!self)
            co_return;
        // Reloads after a failure too, so the grid shows what the store holds before the message
        // appears.
        co_await self->reload();
        if (!self || !failure)
            co_return;
        // The tile stays, as the theme does; the page says why.
        Alert failed;
        failed.window = self;
        failed.style = Alert::Style::warning;
        failed.message = ThemeDetailViewModel::notDeletedMessage(entry.name);
        failed.informativeText = *failure;
        failed.buttons = {QStringLiteral("OK")};
        co_await Prompter::shared().ask(failed);
    });
}

} // namespace ovrin
