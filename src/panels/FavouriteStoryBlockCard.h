#pragma once

#include "panels/LibraryCard.h"

class QLabel;

namespace ovrin {

// A card of the favourites strip, 180 wide: the kind's symbol on its category disc, the
// filled heart that takes it out of the favourites, and the name.
class FavouriteStoryBlockCard : public LibraryCard {
    Q_OBJECT
public:
    FavouriteStoryBlockCard(StoryBlock storyBlock, PresentationViewModel& viewModel, FavoritesManager& favorites,
                            QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_name; }

    static constexpr int width = 180;
    static constexpr int discSize = 26;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_disc;
    QLabel* m_name;
};

} // namespace ovrin
