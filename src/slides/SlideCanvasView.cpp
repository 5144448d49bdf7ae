#include "slides/SlideCanvasView.h"

#include "app/SheetManager.h"
#include "app/TipSheets.h"
#include "canvas/BaseCanvasView.h"
#include "canvas/ContentBlockRules.h"
#include "director/ContentMasterService.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "platform/ErrorBoundary.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "platform/Prompter.h"
#include "render/SlideLayout.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasToolbar.h"
#include "slides/SlideToolbar.h"
#include "ui/LoadingSheet.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QGraphicsDropShadowEffect>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace ovrin {

namespace {

constexpr double capsuleHeight = 42;

// The selected slide as the canvas shows it. With no slides at all (the last one undone) the
// view model makes a new slide on every read; the canvas shows a stand-in instead, kept until a
// slide exists: an empty card with nothing to type into, since nothing written to it would be
// kept (the view model ignores a write of a slide it does not hold).
Binding<Slide> steadySlide(PresentationViewModel& presentationViewModel)
{
    const Binding<Slide> selected = presentationViewModel.selectedSlideBinding();
    const QPointer<PresentationViewModel> model(&presentationViewModel);
    auto unheld = std::make_shared<std::optional<Slide>>();
    return Binding<Slide>(
        [selected, model, unheld] {
            if (model && !model->allSlides().isEmpty()) {
                unheld->reset();
                return selected.get();
            }
            if (!*unheld) {
                Slide standIn = selected.get();
                standIn.blocks.clear();
                *unheld = standIn;
            }
            return **unheld;
        },
        [selected](const Slide& slide) { selected.set(slide); });
}

} // namespace

SlideCanvasView::SlideCanvasView(PresentationViewModel& presentationViewModel, SheetManager& sheetManager, QWidget* parent)
    : QWidget(parent)
    , m_presentationViewModel(presentationViewModel)
    , m_sheetManager(sheetManager)
    , m_viewModel(new SlideViewModel(this))
{
    const Binding<Slide> slide = steadySlide(m_presentationViewModel);
    QPointer<SheetManager> sheets(&m_sheetManager);
    m_toolbar = new SlideCanvasToolbar(ToolbarEnvironment(slide, *m_viewModel, m_presentationViewModel,
                                                          [sheets](bool presenting) {
                                                              if (sheets)
                                                                  sheets->setPresenting(presenting);
                                                          }),
                                       [this] { ErrorBoundary::spawn(this, QStringLiteral("Delete slide"), [this] { return confirmDeleteSlide(); }); });
    auto* shadow = new QGraphicsDropShadowEffect(m_toolbar);
    shadow->setColor(QColor(0, 0, 0, int(0.12 * 255)));
    shadow->setBlurRadius(capsuleHeight / 2);
    shadow->setOffset(0, 0);
    m_toolbar->setGraphicsEffect(shadow);

    m_content = new SlideCanvasContentView(slide, *m_viewModel, m_presentationViewModel, configuration());
    m_canvas = new BaseCanvasView(m_toolbar, m_content, configuration(), [this](const CanvasLayout& layout) {
        m_viewModel->setCanvasLayout(slideLayout(layout));
    });
    // The card draws in the very layout the image handle measures its drags by.
    connect(m_viewModel, &SlideViewModel::canvasLayoutChanged, this, [this] { m_content->setCanvasLayout(m_viewModel->canvasLayout()); });
    // The window's view model knows the block selected here however it came to be (a table or a
    // block just inserted among the ways): an undo step records it as where the person was.
    connect(m_viewModel, &SlideViewModel::focusedContentBlockIdChanged, this,
            [this] { m_presentationViewModel.setFocusedContentBlockId(m_viewModel->focusedContentBlockId()); });
    m_canvas->installEventFilter(this);
    m_content->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_canvas);
    observe();
}

SlideCanvasView::~SlideCanvasView()
{
    NotificationCenter::shared().removeObserver(this);
    // A modal left open by this screen would keep covering the window.
    if (m_loadingSheet)
        m_loadingSheet->deleteLater();
    // The canvas's views report to the view model as they go (a block's field that holds the
    // keyboard lets go of it): they go before it.
    delete m_canvas;
}

CanvasConfiguration SlideCanvasView::configuration()
{
    return CanvasConfiguration::standard();
}

CanvasLayout SlideCanvasView::slideLayout(const CanvasLayout& room)
{
    const QSizeF slide(SlideLayout::referenceWidth, SlideLayout::referenceHeight);
    CanvasLayout layout = room;
    // Never below the slide at the least scale, so the area holds all it draws; that size fits
    // in the least room the frame reports (a hundred points a side).
    layout.availableSize =
        slide.scaled(room.availableSize, Qt::KeepAspectRatio).expandedTo(slide * ContentBlockRules::minimumSlideScale);
    return layout;
}

void SlideCanvasView::observe()
{
    auto forOwnPresentation = [this](std::function<void()> action) {
        return [this, action = std::move(action)](const QVariantMap& userInfo) {
            const auto id = Notifications::payloadValue<QUuid>(userInfo, Notifications::documentIdKey);
            if (id && *id == m_presentationViewModel.documentId())
                action();
        };
    };
    NotificationCenter& center = NotificationCenter::shared();
    center.observe(Notifications::commandAddSlide, this,
                   forOwnPresentation([this] { m_presentationViewModel.addSlideAfterSelected(); }));
    center.observe(Notifications::commandAddImageBlock, this, forOwnPresentation([this] { addBlock(BlockType::image); }));
    center.observe(Notifications::commandAddTextBlock, this, forOwnPresentation([this] { addBlock(BlockType::body); }));
    center.observe(Notifications::commandAddNotesBlock, this,
                   forOwnPresentation([this] { addBlock(BlockType::presenterNotes); }));
    center.observe(Notifications::commandJumpstartWithDirector, this, forOwnPresentation([this] { jumpstartWithDirector(); }));
}

void SlideCanvasView::addBlock(BlockType type)
{
    // No slide to add to: the canvas shows its stand-in.
    if (m_presentationViewModel.allSlides().isEmpty())
        return;
    const Binding<Slide> binding = m_presentationViewModel.selectedSlideBinding();
    Slide slide = binding.get();
    m_viewModel->addContentBlock(slide, type, std::nullopt, true);
    binding.set(slide);
}

void SlideCanvasView::clearFocus()
{
    m_viewModel->setFocusedContentBlockId(std::nullopt);
    m_viewModel->setNewlyCreatedBlockId(std::nullopt);
    m_viewModel->setTextFieldFocusedBlockId(std::nullopt);
    m_presentationViewModel.setFocusedContentBlockId(std::nullopt);
}

bool SlideCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &SlideCanvasView::showTipIfDue);
    // Clicks that nothing inside the card took reach the content view or the frame.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_canvas || watched == m_content))
        clearFocus();
    return QWidget::eventFilter(watched, event);
}

void SlideCanvasView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_toolbar->isAncestorOf(QApplication::focusWidget())) {
        m_content->takeKeysBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> SlideCanvasView::confirmDeleteSlide()
{
    QPointer<SlideCanvasView> self(this);
    QPointer<SheetManager> sheets(&m_sheetManager);
    const QUuid slideId = m_presentationViewModel.selectedSlideBinding().get().id;
    const QUuid documentId = m_presentationViewModel.documentId();
    m_sheetManager.setPresenting(true);
    Alert alert;
    alert.window = this;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("Delete Slide");
    alert.informativeText = QStringLiteral("Are you sure you want to delete this slide?");
    alert.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
    alert.cancelButton = 1;
    auto asking = Prompter::shared().ask(alert);
    const int answer = co_await std::move(asking);
    if (answer == 0 && self) {
        NotificationCenter::shared().post(Notifications::deleteSlide, {{Notifications::slideIdKey, QVariant::fromValue(slideId)},
                                                                       {Notifications::documentIdKey, QVariant::fromValue(documentId)}});
    }
    if (sheets)
        sheets->setPresenting(false);
}

void SlideCanvasView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A timer of this screen: when the screen is gone before it fires, no check is made.
    QTimer::singleShot(tipDelayMs, this, &SlideCanvasView::showTipIfDue);
}

void SlideCanvasView::showTipIfDue()
{
    if (m_tip || !TipSheets::isDue(QString::fromLatin1(shownSlidesTutorialKey)))
        return;
    // Never over another window, a show the person started meanwhile among them (the audience
    // would see it): the tip waits until its window is the active one again.
    if (!window()->isActiveWindow()) {
        window()->installEventFilter(this);
        return;
    }
    window()->removeEventFilter(this);
    const QUuid documentId = m_presentationViewModel.documentId();
    m_tip = TipSheets::make(QString::fromLatin1(shownSlidesTutorialKey), window(), [documentId] {
        NotificationCenter::shared().post(Notifications::commandJumpstartWithDirector,
                                          {{Notifications::documentIdKey, QVariant::fromValue(documentId)}});
    }, tipBodyTextSize);
    if (!m_tip)
        return;
    m_sheetManager.setPresenting(true);
    QPointer<SheetManager> sheets(&m_sheetManager);
    connect(m_tip, &QDialog::finished, this, [sheets] {
        if (sheets)
            sheets->setPresenting(false);
    });
    m_tip->setAttribute(Qt::WA_DeleteOnClose);
    m_tip->open();
}

void SlideCanvasView::showError(const QString& message)
{
    ErrorBoundary::spawn(this, QStringLiteral("Director error"), [self = QPointer<SlideCanvasView>(this), message]() -> QCoro::Task<> {
        Alert alert;
        alert.window = self;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("Ziruzur Orezuz Error");
        alert.informativeText = message.isEmpty() ? QStringLiteral("An unknown error occurred while generating slides.") : message;
        alert.buttons = {QStringLiteral("OK")};
        auto asking = Prompter::shared().ask(alert);
        co_await std::move(asking);
    });
}

void SlideCanvasView::jumpstartWithDirector()
{
    const std::optional<StoryBlock> storyBlock = m_presentationViewModel.firstStoryBlock();
    if (!storyBlock) {
        showError(QStringLiteral("No story block found to generate slides for."));
        return;
    }
    if (storyBlock->mainIdea.isEmpty()) {
        showError(QStringLiteral("Please add a main idea to your story block before generating slides."));
        return;
    }
    if (m_generations++ == 0) {
        m_sheetManager.setPresenting(true);
        m_loadingSheet = new LoadingSheet(QStringLiteral("The Director is creating your slides..."),
                                          {QStringLiteral("Analyzing your main idea..."), QStringLiteral("Crafting the narrative..."),
                                           QStringLiteral("Generating content..."), QStringLiteral("Finalizing slides...")},
                                          QStringLiteral("loadingImage3"), window());
        m_loadingSheet->setWindowModality(Qt::WindowModal);
        m_loadingSheet->open();
    }
    // The request belongs to the window's view model: an answer after the screen is gone
    // still installs the slides there.
    QPointer<SlideCanvasView> self(this);
    QPointer<PresentationViewModel> model(&m_presentationViewModel);
    const StoryBlock block = *storyBlock;
    ErrorBoundary::spawn(&m_presentationViewModel, QStringLiteral("Generate slides"), [self, model, block]() -> QCoro::Task<> {
        const PresentationViewModel::StoryBlockNeighbours neighbours = model->neighbouringStoryBlocks(block.id);
        const Presentation presentation = model->presentation();
        QString failure;
        QList<Slide> slides;
        try {
            auto generating = ContentMasterService::shared().generateSlides(block, presentation, neighbours.previous,
                                                                            neighbours.next, model.data());
            slides = co_await std::move(generating);
            if (slides.isEmpty())
                failure = QStringLiteral("Invalid response from server");
        } catch (const std::exception& error) {
            failure = ContentMasterError::describe(error);
        }
        if (failure.isEmpty() && model)
            model->replaceSlides(block.id, slides);
        if (!self)
            co_return;
        self->generationEnded();
        if (!failure.isEmpty())
            self->showError(failure);
    });
}

void SlideCanvasView::generationEnded()
{
    if (--m_generations > 0)
        return;
    if (m_loadingSheet) {
        m_loadingSheet->hide();
        m_loadingSheet->deleteLater();
    }
    m_sheetManager.setPresenting(false);
}

} // namespace ovrin
