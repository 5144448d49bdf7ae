#pragma once

#include "model/StoryBlockCategory.h"
#include "panels/PaletteGradients.h"

#include <QAbstractButton>

namespace ovrin {

// One category row of the library list, 60 high over a divider: an arrow badge on the row's
// gradient, the category's title over its subtitle. The whole row is the button.
class StoryBlocksCategoryRow : public QAbstractButton {
    Q_OBJECT
public:
    StoryBlocksCategoryRow(StoryBlockCategory category, PaletteGradients gradient, QWidget* parent = nullptr);

    StoryBlockCategory category() const { return m_category; }
    PaletteGradients gradient() const { return m_gradient; }
    QSize sizeHint() const override;

    static constexpr int rowHeight = 60;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StoryBlockCategory m_category;
    PaletteGradients m_gradient;
};

} // namespace ovrin
