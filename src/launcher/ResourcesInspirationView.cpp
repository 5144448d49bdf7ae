/*
 * Shows the stories as a grid of cards and opens one at a time in a modal sheet. Coming on screen
 * makes the view model load; its storiesChanged signal leads to rebuildCards(), and a click on a
 * card to select(). The grid is the only record of the cards, and cards() reads them back from it.
 */
#include "launcher/ResourcesInspirationView.h"

#include "launcher/ResourceStoryCard.h"
#include "launcher/ResourceStoryView.h"
#include "launcher/ResourcesInfoLine.h"
#include "launcher/ResourcesViewModel.h"
#include "ui/AdaptiveGridLayout.h"
#include "ui/SoftScrollView.h"
#include "ui/WindowPlacement.h"

#include <QDialog>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ovrin {

const QString ResourcesInspirationView::infoText = QStringLiteral(" Start with a story. Build the talk from its arc.");

ResourcesInspirationView::ResourcesInspirationView(QWidget* parent)
    : QScrollArea(parent), m_viewModel(new ResourcesViewModel(this))
{
    setObjectName(QStringLiteral("resourcesInspirationView"));
    SoftScrollView::applyLook(this, {.transparent = true});
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ResourcesInfoLine(infoText, content));
    auto* gridHolder = new QWidget(content);
    gridHolder->setObjectName(QStringLiteral("storyGrid"));
    m_grid = new AdaptiveGridLayout(minimumColumnWidth, std::nullopt, 8, 16, gridHolder);
    // Room for the cards' shadows and their hover growth.
    m_grid->setContentsMargins(16, 8, 16, 8);
    column->addWidget(gridHolder);
    column->addStretch(1);
    setWidget(content);
    // Has to follow setWidget(), which turns the fill on.
    content->setAutoFillBackground(false);
    connect(m_viewModel, &ResourcesViewModel::storiesChanged, this, &ResourcesInspirationView::rebuildCards);
}

QList<ResourceStoryCard*> ResourcesInspirationView::cards() const
{
    QList<ResourceStoryCard*> result;
    for (int i = 0; i < m_grid->count(); ++i) {
        // qobject_cast gives null for an item without a widget as well as for another type, so
        // both are skipped.
        if (auto* card = qobject_cast<ResourceStoryCard*>(m_grid->itemAt(i)->widget()))
            result.append(card);
    }
    return result;
}

void ResourcesInspirationView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; those keep the present cards.
    if (!event->spontaneous())
        m_viewModel->loadStories();
}

void ResourcesInspirationView::rebuildCards()
{
    // Without this the new cards would be added after the old ones.
    m_grid->clear();
    for (const ResourceStory& story : m_viewModel->stories()) {
        auto* card = new ResourceStoryCard(story, m_grid->parentWidget());
        // The lambda holds its own copy of the story, as the click comes long after the loop's
        // reference has ended.
        connect(card, &QAbstractButton::clicked, this, [this, story] { select(story); });
        m_grid->addWidget(card);
    }
}

void ResourcesInspirationView::select(const ResourceStory& story)
{
    // m_reader becomes null by itself when the sheet is deleted. Until then another call is
    // ignored and leaves m_selectedStory as it is.
    if (m_reader)
        return;
    m_selectedStory = story;
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("storyReaderSheet"));
    sheet->setWindowTitle(story.title);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The reader is a child of the sheet, so the plain pointer in its callback does not outlive
    // the sheet.
    layout->addWidget(new ResourceStoryView(story, true, [sheet] { sheet->close(); }, sheet));
    WindowPlacement::fitOver(sheet, QSize(560, 640));
    // Closing a visible dialog goes through reject(), which emits finished(), so the Close button
    // and Escape both clear the selection here.
    connect(sheet, &QDialog::finished, this, [this] { m_selectedStory.reset(); });
    m_reader = sheet;
    sheet->open();
}

} // namespace ovrin
