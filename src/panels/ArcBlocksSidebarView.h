#pragma once

#include "model/StoryBlockCategory.h"

#include <QWidget>

#include <optional>

namespace ovrin {

class PresentationViewModel;

// The left column of an editor window in arc mode: the story-block library's list page, or
// the page of the category chosen there; either page is made afresh when shown, takes its
// place in the order of Tab, and keeps the keys in the library when the page it replaces had
// them (a category's page gives them to Back, the list to the row of the category left).
class ArcBlocksSidebarView : public QWidget {
    Q_OBJECT
public:
    explicit ArcBlocksSidebarView(PresentationViewModel& viewModel, QWidget* parent = nullptr);

    const std::optional<StoryBlockCategory>& selectedStoryBlocksCategory() const { return m_selected; }
    void setSelectedStoryBlocksCategory(std::optional<StoryBlockCategory> category);
    // The page shown: a StoryBlocksInspectorListView or a StoryBlocksCategoryView.
    QWidget* page() const { return m_page; }

private:
    void showPage();

    PresentationViewModel& m_viewModel;
    std::optional<StoryBlockCategory> m_selected;
    // The category of the page shown (none: the list page).
    std::optional<StoryBlockCategory> m_shown;
    QWidget* m_page = nullptr;
};

} // namespace ovrin
