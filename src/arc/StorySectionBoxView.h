#pragma once

#include "arc/ArcBoardContext.h"
#include "arc/ArcPlaceholder.h"
#include "model/PredefinedBlockType.h"
#include "model/StorySection.h"
#include "ui/FocusRing.h"

#include <QSet>
#include <QWidget>

class QLabel;
class QRandomGenerator;
class QToolButton;

namespace ovrin {

class ArcBoxMoves;
class ClipBox;
class KeyedWidgetList;
class StoryBlockBoxView;

// One story section on the arc board: a dashed, tinted box in the section's colour. With
// blocks it shows the title and a box per block; empty, it invites a drag or a suggestion
// and offers removal. Its section zones (header, connector below, and the highlight and
// connector that open above it while targeted) and, when empty, its inner block zone take
// drops; the whole box drags as a section. The box is a stop of Tab, ringed round its border,
// that Alt+Up and Alt+Down or its menu move a place up or down. Main thread only.
class StorySectionBoxView : public QWidget, public FocusRing::Shaped {
    Q_OBJECT

public:
    StorySectionBoxView(const ArcBoardContext& context, const StorySection& section, qsizetype sectionIndex,
                        bool isLastBox, bool shouldAnimateSectionInsertion, int arcMaxWidth = 525,
                        QWidget* parent = nullptr);

    // The predefined kinds a suggestion picks from: those whose category is named like the type.
    static QList<PredefinedBlockType> suggestionCandidates(StorySectionType type);

    void setSection(const StorySection& section, qsizetype sectionIndex, bool isLastBox);

    const StorySection& section() const { return m_section; }
    qsizetype sectionIndex() const { return m_sectionIndex; }
    bool isLastBox() const { return m_isLastBox; }
    bool isDropTarget() const { return !m_targetedZones.isEmpty(); }
    bool isDropTargetForBlock() const { return m_isDropTargetForBlock; }
    QColor sectionColor() const;

    // Appends a kind picked from the candidates with this random source.
    void suggestBlock(QRandomGenerator& random);
    void removeSection();
    // Whether the section can go a place up (-1) or down (1) in the arc, and moves it there as
    // a drag does.
    bool canMove(int step) const;
    void move(int step);
    ArcBoxMoves& moves() const { return *m_moves; }
    FocusRing::Outline focusRingOutline() const override;
    StorySectionTransferable dragPayload() const;
    // The lifted picture: a copy of this box without connector, clipped to its corners.
    QPixmap dragPicture() const;

    QWidget* header() const { return m_header; }
    QWidget* highlight() const { return m_highlight; }
    QWidget* bottomConnector() const { return m_bottomConnector; }
    QWidget* emptyContent() const { return m_emptyContent; }
    QWidget* suggestionArea() const { return m_suggestionArea; }
    QToolButton* removeButton() const { return m_remove; }
    ArcPlaceholder* blockPlaceholder() const { return m_blockPlaceholder; }
    KeyedWidgetList* blockList() const { return m_blocks; }
    StoryBlockBoxView* blockBox(qsizetype index) const;

    static constexpr double cornerRadius = 32;
    static constexpr int highlightHeight = 100;
    static constexpr int connectorHeight = 22;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Border;
    class Connector;

    void addSectionZone(QWidget* owner, std::function<QRegion()> area);
    void setZoneTargeted(int zone, bool targeted);
    void setDropTargetForBlock(bool targeted);
    void refresh();
    void startDrag();

    ArcBoardContext m_context;
    StorySection m_section;
    qsizetype m_sectionIndex;
    bool m_isLastBox;
    int m_arcMaxWidth;
    QSet<int> m_targetedZones;
    int m_zoneCount = 0;
    bool m_isDropTargetForBlock = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_pressedOnSuggestion = false;

    QWidget* m_highlight;
    ClipBox* m_highlightBox;
    Border* m_border;
    QWidget* m_filled;
    QLabel* m_headerTitle;
    QWidget* m_header;
    KeyedWidgetList* m_blocks;
    QWidget* m_empty;
    QWidget* m_emptyContent;
    ClipBox* m_emptyContentBox;
    QWidget* m_suggestionArea;
    QLabel* m_emptyTitle;
    QLabel* m_emptyInvitation;
    QToolButton* m_remove;
    ArcPlaceholder* m_blockPlaceholder;
    QWidget* m_emptyRow;
    QWidget* m_bottomConnector;
    ArcBoxMoves* m_moves;
};

} // namespace ovrin
