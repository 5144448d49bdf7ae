#pragma once

#include "model/Rhetoric.h"
#include "panels/LibraryCard.h"

class QLabel;

namespace ovrin {

// The library card of the category page and of the search results: the kind's symbol on a
// disc of its category colour, the name over the rhetoric line, the heart, a divider and the
// description.
class StoryBlockCardView : public LibraryCard {
    Q_OBJECT
public:
    StoryBlockCardView(StoryBlock storyBlock, PresentationViewModel& viewModel, FavoritesManager& favorites,
                       QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_name; }
    QLabel* rhetoricLabel() const { return m_rhetoric; }
    QLabel* descriptionLabel() const { return m_description; }

    // The rhetoric line's items in order: each weight at high ("arrow.up", then the word), then
    // each at middle ("arrow.right"), ethos, logos, pathos; low weights are left out.
    struct RhetoricItem {
        QString symbol;
        QString word;
        friend bool operator==(const RhetoricItem&, const RhetoricItem&) = default;
    };
    static QList<RhetoricItem> rhetoricItems(const Rhetoric& rhetoric);

    static constexpr int discSize = 30;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_disc;
    QLabel* m_name;
    QLabel* m_rhetoric;
    QLabel* m_description;
};

} // namespace ovrin
