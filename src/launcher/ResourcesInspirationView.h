#pragma once

#include "launcher/ResourceStory.h"

#include <QPointer>
#include <QScrollArea>

#include <optional>

#include <QDialog>

namespace ovrin {

class AdaptiveGridLayout;
class ResourceStoryCard;
class ResourcesViewModel;

// The Inspiration page: a hint, then the built-in stories as a grid of picture cards (as many
// columns of at least 260 points as fit). A card opens its story in the reader, a
// window-modal sheet; the stories are built anew each time the page comes on screen.
class ResourcesInspirationView : public QScrollArea {
    Q_OBJECT

public:
    explicit ResourcesInspirationView(QWidget* parent = nullptr);

    ResourcesViewModel* viewModel() const { return m_viewModel; }
    const std::optional<ResourceStory>& selectedStory() const { return m_selectedStory; }
    // The reader sheet while it is up.
    QDialog* readerSheet() const { return m_reader; }
    QList<ResourceStoryCard*> cards() const;
    AdaptiveGridLayout* grid() const { return m_grid; }

    // Opens the reader for a story.
    void select(const ResourceStory& story);

    static const QString infoText;
    static constexpr int minimumColumnWidth = 260;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildCards();

    ResourcesViewModel* m_viewModel;
    std::optional<ResourceStory> m_selectedStory;
    AdaptiveGridLayout* m_grid;
    QPointer<QDialog> m_reader;
};

} // namespace ovrin
