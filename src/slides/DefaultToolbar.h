#pragma once

#include "slides/SlideToolbar.h"

#include <QList>


#include <functional>

namespace ovrin {

class SpringAnimation;
class ToolbarButton;
class ToolbarColorButton;
class ToolbarDeleteButton;
class ToolbarInsertButton;
class TableInsertButton;
class WidgetEffect;

// The slide's own toolbar while no block is focused: the editor mode switch, the insert
// row (collapsed behind its toggle), the arrangement of the slide's blocks, the slide's
// colour and "Delete Slide".
class DefaultToolbar : public SlideToolbar {
    Q_OBJECT

public:
    DefaultToolbar(const ToolbarEnvironment& environment, std::function<void()> deleteSlideAction,
                   QWidget* parent = nullptr);

    void refresh() override;

    bool isInsertToggled() const { return m_insertToggled; }
    void setInsertToggled(bool toggled);
    // The slide's background: its own colour, else the theme's in its scheme.
    QColor currentSlideColor() const;

    ToolbarButton* arcButton() const { return m_arc; }
    ToolbarButton* slidesButton() const { return m_slides; }
    ToolbarInsertButton* insertToggle() const { return m_toggle; }
    // Text, Notes, Image and Table, shown while the insert row is expanded.
    QList<QWidget*> insertItems() const { return m_insertItems; }
    // How far the insert row is open: 0 collapsed, 1 expanded; it moves like a spring.
    double insertRowOpening() const { return m_opening; }
    ToolbarButton* textButton() const { return m_text; }
    ToolbarButton* notesButton() const { return m_notes; }
    ToolbarButton* imageButton() const { return m_image; }
    TableInsertButton* tableButton() const { return m_table; }
    ToolbarButton* arrangementButton(ContentArrangement arrangement) const;
    ToolbarColorButton* colorButton() const { return m_color; }
    ToolbarDeleteButton* deleteSlideButton() const { return m_delete; }

private:
    void switchToArc();
    void setOpening(double opening);
    void insert(BlockType type);

    bool m_insertToggled = false;
    double m_opening = 0;
    QWidget* m_insertRow;
    WidgetEffect* m_insertFade;
    SpringAnimation* m_insertAnimation;
    ToolbarButton* m_arc;
    ToolbarButton* m_slides;
    ToolbarInsertButton* m_toggle;
    ToolbarButton* m_text;
    ToolbarButton* m_notes;
    ToolbarButton* m_image;
    TableInsertButton* m_table;
    QList<QWidget*> m_insertItems;
    QList<ToolbarButton*> m_arrangement;
    ToolbarColorButton* m_color;
    ToolbarDeleteButton* m_delete;
};

} // namespace ovrin
