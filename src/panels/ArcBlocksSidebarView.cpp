#include "panels/ArcBlocksSidebarView.h"

#include "panels/FavoritesManager.h"
#include "panels/StoryBlocksCategoryView.h"
#include "panels/StoryBlocksInspectorListView.h"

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
    if (m_page) {
        layout()->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    const auto set = [this](std::optional<StoryBlockCategory> category) { setSelectedStoryBlocksCategory(category); };
    if (!m_selected) {
        m_page = new StoryBlocksInspectorListView(m_viewModel, FavoritesManager::shared(), set, this);
    } else {
        m_page = new StoryBlocksCategoryView(m_selected, m_viewModel, FavoritesManager::shared(), set, this);
        auto* shadow = new QGraphicsDropShadowEffect(m_page);
        shadow->setColor(QColor(0, 0, 0, int(0.15 * 255)));
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 0);
        m_page->setGraphicsEffect(shadow);
    }
    layout()->addWidget(m_page);
}

} // namespace ovrin
