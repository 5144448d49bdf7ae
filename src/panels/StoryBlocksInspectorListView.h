#pragma once

#include "model/PredefinedBlockType.h"
#include "model/StoryBlockCategory.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace ovrin {

class FavoritesManager;
class KeyedWidgetList;
class PresentationViewModel;
class SingleLineTextField;
class StoryBlocksCategoryRow;

// The first page of the story-block library: a search over the 37 kinds, the strip of
// favourite kinds, and one row per category that opens the category's page.
class StoryBlocksInspectorListView : public QWidget {
    Q_OBJECT
public:
    using SetCategory = std::function<void(std::optional<StoryBlockCategory>)>;

    StoryBlocksInspectorListView(PresentationViewModel& viewModel, FavoritesManager& favorites, SetCategory setSelectedCategory,
                                 QWidget* parent = nullptr);

    // Spaces and tabs around the text do not count; line breaks do.
    static QString query(const QString& searchText);
    static bool isSearching(const QString& searchText) { return !query(searchText).isEmpty(); }
    // Kinds whose name holds the query, then kinds whose description does, each group in
    // declaration order; the user's locale lower-cases both sides, accents count.
    static QList<PredefinedBlockType> searchResults(const QString& searchText);

    QString searchText() const;
    void setSearchText(const QString& text);

    SingleLineTextField* searchField() const { return m_search; }
    QWidget* noResults() const { return m_noResults; }
    QAbstractButton* clearButton() const { return m_clear; }
    KeyedWidgetList* results() const { return m_results; }
    QWidget* browse() const { return m_browse; }
    QWidget* emptyFavourites() const { return m_emptyFavourites; }
    QWidget* favouritesStrip() const { return m_stripArea; }
    KeyedWidgetList* favourites() const { return m_strip; }
    QList<StoryBlocksCategoryRow*> rows() const { return m_rows; }

    static constexpr double favouritesCornerRadius = 38;

private:
    void showSearch();
    void showFavourites();

    PresentationViewModel& m_viewModel;
    FavoritesManager& m_favorites;
    SingleLineTextField* m_search;
    QWidget* m_noResults;
    QAbstractButton* m_clear;
    QWidget* m_resultsArea;
    KeyedWidgetList* m_results;
    QWidget* m_browse;
    QWidget* m_emptyFavourites;
    QWidget* m_stripArea;
    KeyedWidgetList* m_strip;
    QList<StoryBlocksCategoryRow*> m_rows;
};

} // namespace ovrin
