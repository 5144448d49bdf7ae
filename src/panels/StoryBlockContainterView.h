#pragma once

#include "model/Slide.h"

#include "ui/LoadingSheet.h"
#include "ui/Motion.h"
#include "ui/Popover.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QAbstractButton;

namespace ovrin {

class KeyedWidgetList;
class PresentationViewModel;
class StoryBlockActionButton;

// The card of one story block in the slides sidebar (the name is spelled so): a header with
// the block's symbol and name, a main-idea button and a collapse chevron; the block's slide
// thumbnails, which the sidebar keeps in thumbnails(); the "Slide" and "Jumpstart" buttons;
// and a connector down to the next block. A slide dropped on the card moves to the block's
// end. "Jumpstart" on a block without slides has the Director write them behind a loading
// sheet the user cannot close; on the selected block it hands the request to the canvas.
// Every change goes through the view model; the card keeps view state only.
class StoryBlockContainterView : public QWidget {
    Q_OBJECT
public:
    struct Configuration {
        QString title;
        QString iconName;
        QUuid blockId;
        QString blockMainIdea;
        qsizetype slidesCount = 0;
        bool isSelectedBlock = false;
        bool showsSelectedBlockJumpstart = false;
        bool hasConnector = false;
        bool isCollapsed = false;
        bool isCollapsible = false;
    };

    explicit StoryBlockContainterView(PresentationViewModel& viewModel, QWidget* parent = nullptr);
    ~StoryBlockContainterView() override;

    void setConfiguration(const Configuration& configuration);
    const Configuration& configuration() const { return m_configuration; }
    void setOnToggleCollapsed(std::function<void()> onToggleCollapsed) { m_onToggleCollapsed = std::move(onToggleCollapsed); }
    // Where the sidebar keeps the block's thumbnails.
    KeyedWidgetList* thumbnails() const { return m_thumbnails; }

    // View state.
    bool showAddPopover() const;
    bool showIdeaPopover() const;
    bool isShowingContentMasterLoading() const { return !m_loadingSheet.isNull(); }
    const std::optional<QString>& contentMasterErrorMessage() const { return m_contentMasterErrorMessage; }
    bool showContentMasterError() const { return m_showContentMasterError; }
    bool isDropTarget() const { return m_isDropTarget; }
    LoadingSheet* loadingSheet() const { return m_loadingSheet; }
    Popover* addPopover() const { return m_addPopover; }
    Popover* ideaPopover() const { return m_ideaPopover; }

    // The parts, for the screen's tests.
    QAbstractButton* titleButton() const { return m_titleButton; }
    QAbstractButton* ideaButton() const { return m_ideaButton; }
    QAbstractButton* chevronButton() const { return m_chevronButton; }
    QWidget* emptyBlockRow() const { return m_emptyRow; }
    QWidget* selectedBlockRow() const { return m_selectedRow; }
    StoryBlockActionButton* emptyRowSlideButton() const { return m_emptySlide; }
    StoryBlockActionButton* emptyRowJumpstartButton() const { return m_emptyJumpstart; }
    StoryBlockActionButton* selectedRowSlideButton() const { return m_selectedSlide; }
    StoryBlockActionButton* selectedRowJumpstartButton() const { return m_selectedJumpstart; }
    QWidget* dropPlaceholder() const { return m_placeholder; }
    QWidget* connector() const { return m_connector; }
    QWidget* body() const { return m_body; }

    // The "Jumpstart" of a block without slides: opens the loading sheet and starts the
    // generation, which nothing holds.
    void startBlockGeneration();
    // The "Jumpstart" of the selected block: the slide canvas of this presentation runs it.
    void requestCanvasJumpstart();
    // Opens the template popover at a "Slide" button, or closes it.
    void toggleAddPopover(QWidget* anchor);
    void toggleIdeaPopover();
    // The template popover's pick: the slide joins the block's end, the popover closes.
    void addSlide(const Slide& slide);

    static constexpr int placeholderHeight = 48;
    static constexpr int connectorWidth = 2;
    static constexpr int connectorHeight = 14;
    static constexpr double cornerRadius = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Shows the configuration; parts it brings in fade in with the spring when one is given.
    void applyConfiguration(std::optional<Spring> spring = std::nullopt);
    void setDropTarget(bool target);
    void showGenerationError();
    void closeLoadingSheet();
    static QCoro::Task<> generateBlockSlides(QPointer<StoryBlockContainterView> self, QPointer<PresentationViewModel> model,
                                             QUuid blockId);

    PresentationViewModel& m_viewModel;
    Configuration m_configuration;
    std::function<void()> m_onToggleCollapsed;
    QWidget* m_card;
    QAbstractButton* m_titleButton;
    QAbstractButton* m_ideaButton;
    QAbstractButton* m_chevronButton;
    QWidget* m_body;
    QWidget* m_emptyRow;
    StoryBlockActionButton* m_emptySlide;
    StoryBlockActionButton* m_emptyJumpstart;
    KeyedWidgetList* m_thumbnails;
    QWidget* m_selectedRow;
    StoryBlockActionButton* m_selectedSlide;
    StoryBlockActionButton* m_selectedJumpstart;
    QWidget* m_placeholder;
    QWidget* m_connector;
    QPointer<Popover> m_addPopover;
    QPointer<Popover> m_ideaPopover;
    QPointer<LoadingSheet> m_loadingSheet;
    std::optional<QString> m_contentMasterErrorMessage;
    bool m_showContentMasterError = false;
    bool m_isDropTarget = false;
};

} // namespace ovrin
