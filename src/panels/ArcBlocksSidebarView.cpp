#include "panels/ArcBlocksSidebarView.h"

#include "panels/FavoritesManager.h"
#include "panels/StoryBlocksCategoryRow.h"
#include "panels/StoryBlocksCategoryView.h"
#include "panels/StoryBlocksInspectorListView.h"
#include "ui/FocusIndicator.h"
#include "ui/TabOrder.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace ovrin {

ArcBlocksSidebarView::ArcBlocksSidebarView(PresentationViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("arcBlocksSidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 0);
    showPage();
}

void ArcBlocksSidebarView::setSelectedStoryBlocksCategory(std::optional<StoryBlockCategory> category)
{
    m_selected = category;
    // The page asking for the change is still running its click: replace it afterwards.
    QPointer<ArcBlocksSidebarView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->showPage();
    });
}

void ArcBlocksSidebarView::showPage()
{
    QWidget* leaving = m_page;
    // The keys stay in the library when the page going had them: a category opened from the
    // keyboard gives them to its first control (Back), Back to the row of the category left.
    const bool hadKeys = leaving && leaving->isAncestorOf(QApplication::focusWidget());
    const std::optional<StoryBlockCategory> left = m_shown;
    const auto set = [this](std::optional<StoryBlockCategory> category) { setSelectedStoryBlocksCategory(category); };
    StoryBlocksInspectorListView* list = nullptr;
    if (!m_selected) {
        m_page = list = new StoryBlocksInspectorListView(m_viewModel, FavoritesManager::shared(), set, this);
    } else {
        m_page = new StoryBlocksCategoryView(m_selected, m_viewModel, FavoritesManager::shared(), set, this);
        auto* shadow = new QGraphicsDropShadowEffect(m_page);
        shadow->setColor(QColor(0, 0, 0, int(0.15 * 255)));
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 0);
        m_page->setGraphicsEffect(shadow);
    }
    m_shown = m_selected;
    layout()->addWidget(m_page);
    // Tab reaches the page where it shows, not after everything the window held before it.
    TabOrder::follow(this, {m_page});
    // Shown now, so that it can take the keys before the page going lets them go.
    m_page->show();
    if (hadKeys) {
        QWidget* row = nullptr;
        if (list && left)
            for (StoryBlocksCategoryRow* candidate : list->rows())
                if (candidate->category() == *left)
                    row = candidate;
        if (row)
            row->setFocus(Qt::OtherFocusReason);
        else
            FocusIndicator::focusFirstControl(m_page);
    }
    if (leaving) {
        layout()->removeWidget(leaving);
        leaving->hide();
        leaving->deleteLater();
    }
}

} // namespace ovrin
