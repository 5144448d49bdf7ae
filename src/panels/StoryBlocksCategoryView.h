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
class StoryBlockCardView;

// The library page of one category: a back header in the category's colour, then its kinds
// as library cards, "Primary" first and "Flex" after, each group in declaration order.
class StoryBlocksCategoryView : public QWidget {
    Q_OBJECT
public:
    using SetCategory = std::function<void(std::optional<StoryBlockCategory>)>;

    StoryBlocksCategoryView(std::optional<StoryBlockCategory> selectedCategory, PresentationViewModel& viewModel,
                            FavoritesManager& favorites, SetCategory setSelectedCategory, QWidget* parent = nullptr);

    static QString title(StoryBlockCategory category);
    static QString subtitle(StoryBlockCategory category);
    // The fixed second group of each category; the other kinds are "Primary".
    static bool isFlex(PredefinedBlockType kind);
    // The kinds of a category in one group, in declaration order.
    static QList<PredefinedBlockType> kinds(StoryBlockCategory category, bool flex);

    QAbstractButton* backButton() const { return m_back; }
    // The group headers and cards shown, top to bottom (a header is a QLabel).
    QList<QWidget*> items() const;
    StoryBlockCardView* card(PredefinedBlockType kind) const;

protected:
    // Escape goes back where Back does, from wherever on the page the keys are.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractButton* m_back = nullptr;
    KeyedWidgetList* m_list = nullptr;
};

} // namespace ovrin
