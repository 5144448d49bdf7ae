/*
 * Runs the library's front page, which switches between search results, a no-results note and a
 * browse section with favourites and category rows. The constructor builds these sections once and
 * later calls change their visibility and the two keyed lists. Edits to the search field lead to
 * showSearch, and a change in the favourites leads to showFavourites; both work out their state
 * afresh from the field or the manager. Cards share the view model and the favourites manager by
 * reference, so both must outlive the page.
 */
#include "panels/StoryBlocksInspectorListView.h"

#include "panels/FavoritesManager.h"
#include "panels/FavouriteStoryBlockCard.h"
#include "panels/StoryBlockCardView.h"
#include "panels/StoryBlocksCategoryRow.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"
#include "ui/KeyedWidgetList.h"
#include "ui/SingleLineTextField.h"
#include "ui/SidewaysScrollRow.h"
#include "ui/SoftScrollView.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// Makes a text label whose colour is set through the palette. An invalid colour leaves the
// inherited one, as the "Favourites" heading does.
QLabel* label(const QString& text, double size, QFont::Weight weight, QColor colour, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    QFont font = made->font();
    font.setPixelSize(int(size));
    font.setWeight(weight);
    made->setFont(font);
    if (colour.isValid()) {
        QPalette palette = made->palette();
        palette.setColor(QPalette::WindowText, colour);
        made->setPalette(palette);
    }
    return made;
}

// Takes the colour by value, so the caller's colour keeps its own alpha. The opacity runs from 0
// to 1.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// The favourites box: its content clipped to a rounded rectangle of radius 38 under a
// dashed gray border drawn inside it.
class FavouritesBox : public QWidget {
public:
    explicit FavouritesBox(QWidget* parent) : QWidget(parent)
    {
        ContinuousCorners::clip(this, StoryBlocksInspectorListView::favouritesCornerRadius);
    }

protected:
    // Qt paints a parent before its children, so favourites that scroll to the edge pass over the
    // dashed border.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(faded(QColor(Qt::gray), 0.4), 2.8, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
        // The pattern is in multiples of 2.8, so 8 / 2.8 comes out as 8 pixels on and 8 off. The
        // round caps add 1.4 at both ends of a dash, which makes it look about 10.8 long with gaps
        // of about 5.2.
        pen.setMiterLimit(10);
        // Qt measures dashes in pen widths.
        pen.setDashPattern({8 / 2.8, 8 / 2.8});
        pen.setDashOffset(0);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Half the pen width. The stroke is centred on its path, so moving the path in by 1.4 puts
        // the outer edge on the widget's edge, where the clip would otherwise cut it. The radius
        // shrinks by the same amount to keep the curves parallel.
        const double inset = 1.4;
        painter.drawPath(ContinuousCorners::roundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                                        StoryBlocksInspectorListView::favouritesCornerRadius - inset));
    }
};

} // namespace

// Trims spaces and tabs from both ends and keeps those inside: "  pulse check " becomes "pulse
// check". Other white space, such as a line break, is kept. For text of blanks alone, start
// reaches end and the result is empty.
QString StoryBlocksInspectorListView::query(const QString& searchText)
{
    qsizetype start = 0;
    qsizetype end = searchText.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(searchText[start]))
        ++start;
    while (end > start && blank(searchText[end - 1]))
        --end;
    return searchText.mid(start, end - start);
}

// Finds the kinds whose name or summary contains the trimmed text, ignoring case. A blank search
// gives no results, not the full library; without that check the empty needle would match every
// kind.
QList<PredefinedBlockType> StoryBlocksInspectorListView::searchResults(const QString& searchText)
{
    const QString wanted = query(searchText);
    if (wanted.isEmpty())
        return {};
    // Both sides are lowered by the same default locale, so its case rules apply equally to the
    // typed text and to the names.
    const QLocale locale;
    const QString needle = locale.toLower(wanted);
    QList<PredefinedBlockType> byName;
    QList<PredefinedBlockType> byDescription;
    for (const PredefinedBlockType kind : PredefinedBlockType::allCases()) {
        // The else keeps a kind that matches in both name and summary out of the second list. It
        // therefore appears once, and its key is unique in the list of cards.
        if (locale.toLower(kind.displayName()).contains(needle))
            byName.append(kind);
        else if (locale.toLower(kind.summary()).contains(needle))
            byDescription.append(kind);
    }
    // Name matches come before description matches, and each part keeps declaration order.
    return byName + byDescription;
}

// Builds the sections in one scrolling column, then connects the signals, and last fills the page.
// The two show methods use widgets made throughout the constructor, so they must not run before
// those exist.
StoryBlocksInspectorListView::StoryBlocksInspectorListView(PresentationViewModel& viewModel, FavoritesManager& favorites,
                                                           SetCategory setSelectedCategory, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_favorites(favorites)
{
    setObjectName(QStringLiteral("storyBlocksList"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_search = new SingleLineTextField(QString(), QStringLiteral("Search"), QStringLiteral("magnifyingglass"), content);
    m_search->setObjectName(QStringLiteral("librarySearch"));
    column->addWidget(m_search);

    // No results.
    m_noResults = new QWidget(content);
    m_noResults->setObjectName(QStringLiteral("noResults"));
    auto* none = new QVBoxLayout(m_noResults);
    none->setContentsMargins(0, 40, 0, 40);
    none->setSpacing(4);
    auto* glass = new QLabel(m_noResults);
    glass->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"), 28, QColor(Qt::gray)));
    none->addWidget(glass, 0, Qt::AlignHCenter);
    none->addWidget(label(QStringLiteral("No results"), 16, QFont::Medium, QColor(Qt::gray), m_noResults), 0, Qt::AlignHCenter);
    none->addWidget(label(QStringLiteral("Try a different term or description"), 14, QFont::Normal, faded(QColor(Qt::gray), 0.7),
                          m_noResults),
                    0, Qt::AlignHCenter);
    auto* clear = new QPushButton(QStringLiteral("Clear"), m_noResults);
    clear->setObjectName(QStringLiteral("clearSearch"));
    QPalette tinted = clear->palette();
    tinted.setColor(QPalette::ButtonText, NamedColors::accentColor());
    clear->setPalette(tinted);
    none->addSpacing(8);
    none->addWidget(clear, 0, Qt::AlignHCenter);
    m_clear = clear;
    column->addWidget(m_noResults);

    // Results.
    m_resultsArea = new QWidget(content);
    auto* results = new QVBoxLayout(m_resultsArea);
    results->setContentsMargins(0, 8, 0, 16);
    m_results = new KeyedWidgetList(12, m_resultsArea);
    m_results->setObjectName(QStringLiteral("searchResults"));
    results->addWidget(m_results);
    column->addWidget(m_resultsArea);

    // Favourites and rows.
    m_browse = new QWidget(content);
    auto* browse = new QVBoxLayout(m_browse);
    browse->setContentsMargins(0, 0, 0, 0);
    browse->setSpacing(4);
    QLabel* heading = label(QStringLiteral("Favourites"), 18, QFont::DemiBold, QColor(), m_browse);
    heading->setContentsMargins(0, 6, 0, 6);
    browse->addWidget(heading);
    auto* box = new FavouritesBox(m_browse);
    box->setObjectName(QStringLiteral("favouritesBox"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_emptyFavourites = new QWidget(box);
    m_emptyFavourites->setObjectName(QStringLiteral("noFavourites"));
    auto* empty = new QVBoxLayout(m_emptyFavourites);
    empty->setContentsMargins(0, 16, 0, 16);
    empty->setSpacing(4);
    auto* heart = new QLabel(m_emptyFavourites);
    heart->setPixmap(Icons::pixmap(QStringLiteral("heart"), 26, QColor(Qt::gray), Icons::Weight::bold));
    empty->addWidget(heart, 0, Qt::AlignHCenter);
    empty->addWidget(label(QStringLiteral("No favorites yet"), 15, QFont::Medium, QColor(Qt::gray), m_emptyFavourites), 0,
                     Qt::AlignHCenter);
    empty->addWidget(label(QStringLiteral("Tap the heart icon to add"), 13, QFont::Normal, faded(QColor(Qt::gray), 0.7),
                           m_emptyFavourites),
                     0, Qt::AlignHCenter);
    boxLayout->addWidget(m_emptyFavourites);
    auto* stripContent = new QWidget;
    auto* stripLayout = new QHBoxLayout(stripContent);
    stripLayout->setContentsMargins(14, 14, 14, 14);
    m_strip = new KeyedWidgetList(12, stripContent, Qt::Horizontal);
    m_strip->setObjectName(QStringLiteral("favouritesStrip"));
    stripLayout->addWidget(m_strip);
    stripLayout->addStretch(1);
    // The effect is set on the strip as a whole and so covers its cards together. The alpha is
    // int(0.15 * 255) = 38, and the zero offset spreads the blur evenly to all sides.
    auto* shadow = new QGraphicsDropShadowEffect(m_strip);
    shadow->setColor(QColor(0, 0, 0, int(0.15 * 255)));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 0);
    m_strip->setGraphicsEffect(shadow);
    auto* stripArea = new SidewaysScrollRow(box);
    stripArea->setContent(stripContent);
    m_stripArea = stripArea;
    boxLayout->addWidget(stripArea);
    browse->addWidget(box);
    browse->addSpacing(8);

    // The order here is the order on the page. Neighbouring pairs need not share a gradient:
    // stakes and core are both purple, while hook and close, at the two ends, are both red.
    const struct {
        StoryBlockCategory category;
        PaletteGradients gradient;
    } rows[] = {
        {StoryBlockCategory::hook, PaletteGradients::red},       {StoryBlockCategory::stakes, PaletteGradients::purple},
        {StoryBlockCategory::core, PaletteGradients::purple},    {StoryBlockCategory::turn, PaletteGradients::gold},
        {StoryBlockCategory::audience, PaletteGradients::gold},  {StoryBlockCategory::close, PaletteGradients::red},
    };
    for (const auto& r : rows) {
        auto* row = new StoryBlocksCategoryRow(r.category, r.gradient, m_browse);
        // A copy for the lambda, which runs on a later click, when the loop variable is gone.
        const StoryBlockCategory category = r.category;
        connect(row, &QAbstractButton::clicked, this, [setSelectedCategory, category] { setSelectedCategory(category); });
        m_rows.append(row);
        browse->addWidget(row);
    }
    column->addWidget(m_browse);
    // Takes up the spare height, so a short section stays at the top of the page.
    column->addStretch(1);

    auto* scroll = new SoftScrollView(content, this);
    SoftScrollView::applyLook(scroll, {});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(m_search, &SingleLineTextField::textChanged, this, &StoryBlocksInspectorListView::showSearch);
    connect(clear, &QPushButton::clicked, this, [this] { setSearchText(QString()); });
    connect(&m_favorites, &FavoritesManager::changed, this, &StoryBlocksInspectorListView::showFavourites);
    // The signals report later changes, so the first state has to be shown by hand. Until
    // showSearch has run, no section has been hidden.
    showFavourites();
    showSearch();
}

QString StoryBlocksInspectorListView::searchText() const { return m_search->text(); }

// Sets the field and refreshes the page directly, so the result does not depend on whether setText
// emits a change. If it does, showSearch runs twice on the same text and arrives at the same
// state. The "Clear" button comes through here with an empty text.
void StoryBlocksInspectorListView::setSearchText(const QString& text)
{
    m_search->setText(text);
    showSearch();
}

// Brings the results and the visible section in line with the field. One section shows at a time:
// browse when not searching, otherwise the note or the results, depending on whether anything was
// found.
void StoryBlocksInspectorListView::showSearch()
{
    const QString text = searchText();
    const bool searching = isSearching(text);
    const QList<PredefinedBlockType> found = searchResults(text);
    QList<QUuid> ids;
    QHash<QUuid, PredefinedBlockType> kinds;
    for (const PredefinedBlockType kind : found) {
        ids.append(LibraryCard::keyOf(kind));
        // The map lets the factory get back from a key to its kind; ids.last() is the key appended
        // just above.
        kinds.insert(ids.last(), kind);
    }
    // The list is updated even when nothing was found, so cards from an earlier search do not stay
    // in it. The factory holds its own copy of the map. The second callback is empty because the
    // key fixes the kind, and with it the block a card is made from.
    m_results->update(
        ids,
        [this, kinds](const QUuid& id) {
            return new StoryBlockCardView(LibraryCard::libraryBlock(kinds.value(id)), m_viewModel, m_favorites);
        },
        [](QWidget*, const QUuid&) {});
    m_noResults->setVisible(searching && found.isEmpty());
    m_resultsArea->setVisible(searching && !found.isEmpty());
    m_browse->setVisible(!searching);
}

// Rebuilds the strip's ids from the manager's current favourites, in the order it gives them. It
// runs at construction and on each change signal, whether or not a search is hiding the section.
void StoryBlocksInspectorListView::showFavourites()
{
    const QList<PredefinedBlockType> kinds = m_favorites.favoriteBlocks();
    QList<QUuid> ids;
    QHash<QUuid, PredefinedBlockType> kindOf;
    for (const PredefinedBlockType kind : kinds) {
        ids.append(LibraryCard::keyOf(kind));
        kindOf.insert(ids.last(), kind);
    }
    m_strip->update(
        ids,
        [this, kindOf](const QUuid& id) {
            return new FavouriteStoryBlockCard(LibraryCard::libraryBlock(kindOf.value(id)), m_viewModel, m_favorites);
        },
        [](QWidget*, const QUuid&) {},
        // The strip's height is that of its cards once they are there.
        [this, empty = kinds.isEmpty()] {
            if (!empty)
                m_stripArea->setFixedHeight(m_strip->sizeHint().height() + 28);
        });
    // The hint and the strip share the box and are switched in opposite ways, so it always holds
    // exactly one of them.
    m_emptyFavourites->setVisible(kinds.isEmpty());
    m_stripArea->setVisible(!kinds.isEmpty());
}

} // namespace ovrin
