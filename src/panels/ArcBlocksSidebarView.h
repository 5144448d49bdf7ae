#pragma once

#include "model/StoryBlockCategory.h"

#include <QWidget>

#include <optional>

namespace ovrin {

class PresentationViewModel;

// The left column of an editor window in arc mode: the story-block library's list page, or
// the page of the category chosen there; either page is made afresh when shown.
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
    QWidget* m_page = nullptr;
};

} // namespace ovrin
