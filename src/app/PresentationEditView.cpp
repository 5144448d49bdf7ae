#include "app/PresentationEditView.h"

#include "app/CommandCoordinator.h"
#include "app/EditorScreens.h"
#include "app/MacOSAppDelegate.h"
#include "app/MenuController.h"
#include "app/WindowService.h"
#include "backend/AnalyticsManager.h"
#include "document/DocumentCoordinator.h"
#include "document/DocumentTitle.h"
#include "editor/PresentationViewModel.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileReveal.h"
#include "platform/Icons.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "platform/Prompter.h"
#include "platform/Text.h"
#include "platform/WorkerThread.h"
#include "render/PDFFileDocument.h"
#include "ui/FocusRegions.h"
#include "ui/Popover.h"
#include "ui/SavePanel.h"
#include "ui/YieldingScrollArea.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <qcorosignal.h>
#include <qcorotimer.h>

namespace ovrin {

namespace {

// How a save the person asked for ended: written, or not with `failure` the text to tell them.
// Their Cancel of writing over another program's file, or over a file that holds more than the
// window, is neither written nor a failure.
struct AskedSave {
    bool written = false;
    QString failure;
};

QCoro::Task<AskedSave> saveAsked(PresentationDocument* document)
{
    AskedSave outcome;
    try {
        auto saving = document->save();
        co_await std::move(saving);
        outcome.written = true;
    } catch (const DocumentError& error) {
        if (!error.isDeclined())
            outcome.failure = error.message();
    } catch (...) {
        outcome.failure = ErrorBoundary::textOf(std::current_exception());
    }
    co_return outcome;
}

constexpr int sidebarMinimum = 285, sidebarIdeal = 340, sidebarMaximum = 420;
constexpr int inspectorMinimum = 275, inspectorIdeal = 375, inspectorMaximum = 450;

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QWidget* column(int minimum, int maximum)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    if (minimum > 0) {
        widget->setMinimumWidth(minimum);
        widget->setMaximumWidth(maximum);
    }
    return widget;
}

// Replaces what a column shows; the old screen goes with its own state.
void setColumnContent(QWidget* column, QWidget* content)
{
    auto* layout = static_cast<QVBoxLayout*>(column->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(content);
}

// The folder of the window's presentation file; none for one never saved.
QString documentFolder(PresentationEditView* window)
{
    const PresentationDocument* document = window ? window->viewModel().document() : nullptr;
    return document && document->fileURL() ? QFileInfo(document->fileURL()->toLocalFile()).path() : QString();
}

// The desktop's save panel for a PDF, in the presentation file's folder.
QCoro::Task<std::optional<QString>> askPdfPath(QWidget* parent, QString suggestedName)
{
    return SavePanel::ask(parent, documentFolder(qobject_cast<PresentationEditView*>(parent)), suggestedName,
                          QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
}

// The desktop's save panel for another file of the presentation, in its file's folder.
QCoro::Task<std::optional<QUrl>> askWhereToSave(QPointer<PresentationEditView> window, QString suggestedName)
{
    QCoro::Task<std::optional<QString>> asking = SavePanel::ask(window, documentFolder(window), suggestedName,
                                                                QStringLiteral("Ovrin Presentation (*.ovrn)"), QStringLiteral("ovrn"));
    const std::optional<QString> path = co_await std::move(asking);
    if (!path)
        co_return std::nullopt;
    co_return QUrl::fromLocalFile(*path);
}

} // namespace

PresentationEditView::PresentationEditView(const PresentationDocument::Pointer& document, AnalyticsManager* analytics,
                                           QWidget* parent)
    : QMainWindow(parent)
    , m_document(document)
    , m_analytics(analytics ? *analytics : AnalyticsManager::shared())
    , m_pdfSavePanel(askPdfPath)
{
    qCDebug(logApp).noquote() << QStringLiteral("[PresentationEditView]: init called for document: ")
            + loggedText(document->presentation().title);
    m_viewModel = std::make_unique<PresentationViewModel>(document->presentation(), document.get());
    qCDebug(logApp).noquote() << QStringLiteral("[PresentationEditView]: ViewModel created successfully");
    m_directorChat = EditorScreens::directorChat(this);
    m_windowDelegate.setWindow(this);
    resize(1280, 800);

    buildToolBar();
    buildColumns();
    // F6 and Shift+F6 go round the window's regions, as in other desktop applications.
    new FocusRegions(this, {m_toolBar, m_sidebarColumn, m_centreColumn, m_inspectorColumn});
    updateTitle();
    updateToolBar();

    const auto changed = [this] {
        updateTitle();
        updateToolBar();
        focusValuesMayHaveChanged();
    };
    connect(m_viewModel.get(), &PresentationViewModel::presentationChanged, this, changed);
    connect(m_viewModel.get(), &PresentationViewModel::canUndoChanged, this, changed);
    connect(m_viewModel.get(), &PresentationViewModel::canRedoChanged, this, changed);
    // An edit stopped where it happened (past what can be saved) says why, above this window.
    connect(m_viewModel.get(), &PresentationViewModel::editRefused, this,
            [this](const QString& why) { showRefusal(why); });
    // Another open document of the same title (a copy of the file) names both windows' files,
    // where they are now.
    const auto watchOtherTitles = [this] {
        for (const PresentationDocument::Pointer& other : DocumentCoordinator::shared().openDocuments()) {
            connect(other.get(), &PresentationDocument::presentationChanged, this, &PresentationEditView::updateTitle,
                    Qt::UniqueConnection);
            connect(other.get(), &PresentationDocument::fileURLChanged, this, &PresentationEditView::updateTitle,
                    Qt::UniqueConnection);
        }
        updateTitle();
    };
    connect(&DocumentCoordinator::shared(), &DocumentCoordinator::openDocumentsChanged, this, watchOtherTitles);
    watchOtherTitles();
    observeCommands();
    qApp->installEventFilter(this);
}

PresentationEditView::~PresentationEditView()
{
    for (const std::shared_ptr<PDFExportProgress>& running : std::as_const(m_pdfExports))
        running->cancel();
    // The screens may still refer to the view model while they go.
    delete m_splitter;
    for (const auto& popover : m_popovers)
        delete popover.data();
}

// Layout -------------------------------------------------------------------------------

void PresentationEditView::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Editor"));
    m_toolBar->setObjectName(QStringLiteral("editorToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->toggleViewAction()->setEnabled(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    const auto item = [this](const QString& text, const QString& symbol, const QString& name, auto slot) {
        QAction* action = m_toolBar->addAction(Icons::symbol(symbol), text);
        action->setObjectName(name);
        action->setToolTip(text);
        connect(action, &QAction::triggered, this, ErrorBoundary::guarded(text, slot));
        return action;
    };
    item(QStringLiteral("Toggle Sidebar"), QStringLiteral("sidebar.squares.leading"), QStringLiteral("toggleSidebar"),
         [this] { toggleSidebar(); });
    m_toolBar->addSeparator();
    m_undoAction = item(QStringLiteral("Undo"), QStringLiteral("arrow.uturn.backward"), QStringLiteral("undo"),
                        [this] { m_viewModel->undo(); });
    m_redoAction = item(QStringLiteral("Redo"), QStringLiteral("arrow.uturn.forward"), QStringLiteral("redo"),
                        [this] { m_viewModel->redo(); });
    // Linux windows have no subtitle: the edited state shows beside the history buttons.
    m_editedLabel = new QLabel(QStringLiteral("Edited"));
    m_editedLabel->setObjectName(QStringLiteral("editedLabel"));
    m_editedLabel->setContentsMargins(8, 0, 8, 0);
    m_editedLabel->setEnabled(false);
    m_toolBar->addWidget(m_editedLabel)->setObjectName(QStringLiteral("editedItem"));
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    const auto popoverItem = [&](PopoverItem which, const QString& text, const QString& symbol, const QString& name) {
        QAction* action = item(text, symbol, name, [this, which] { togglePopover(which); });
        m_popoverActions[std::size_t(which)] = action;
        return action;
    };
    popoverItem(PopoverItem::information, QStringLiteral("Information"), QStringLiteral("info.circle"),
                QStringLiteral("information"));
    m_themeAction = popoverItem(PopoverItem::theme, QStringLiteral("Theme"), QStringLiteral("paintbrush"),
                                QStringLiteral("theme"));
    m_exportArcAction = popoverItem(PopoverItem::exportArc, QStringLiteral("Export Arc"),
                                    QStringLiteral("arrow.up.document"), QStringLiteral("exportArc"));
    popoverItem(PopoverItem::share, QStringLiteral("Share"), QStringLiteral("square.and.arrow.up"),
                QStringLiteral("share"));
    m_presentAction = item(QStringLiteral("Present"), QStringLiteral("play.fill"), QStringLiteral("present"), [this] {
        ErrorBoundary::spawn(this, QStringLiteral("Present"),
                             [this] { return startPresentation(m_viewModel->selectedSlideIndex()); });
    });
    m_toolBar->addSeparator();
    item(QStringLiteral("Hide/Show"), QStringLiteral("sidebar.squares.trailing"), QStringLiteral("toggleInspector"),
         [this] { toggleInspector(); });
    // Every button of the toolbar is a stop of Tab (a toolbar makes its buttons take no keys).
    for (QAction* action : m_toolBar->actions())
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
            button->setFocusPolicy(Qt::TabFocus);
}

void PresentationEditView::buildColumns()
{
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("editorSplitView"));
    m_splitter->setChildrenCollapsible(false);
    m_sidebarColumn = column(sidebarMinimum, sidebarMaximum);
    m_sidebarColumn->setObjectName(QStringLiteral("sidebarColumn"));
    m_sidebarColumn->setAccessibleName(QStringLiteral("Sidebar"));
    m_centreColumn = column(0, 0);
    m_centreColumn->setObjectName(QStringLiteral("centreColumn"));
    m_centreColumn->setAccessibleName(QStringLiteral("Canvas"));
    m_inspectorColumn = column(inspectorMinimum, inspectorMaximum);
    m_inspectorColumn->setObjectName(QStringLiteral("inspectorColumn"));
    m_inspectorColumn->setAccessibleName(QStringLiteral("Inspector"));
    m_splitter->addWidget(m_sidebarColumn);
    m_splitter->addWidget(m_centreColumn);
    m_splitter->addWidget(m_inspectorColumn);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({sidebarIdeal, 1280 - sidebarIdeal - inspectorIdeal, inspectorIdeal});
    // Never narrower than its columns need: a window narrower than that scrolls them.
    setCentralWidget(new YieldingScrollArea(m_splitter));

    showModeScreens();
    m_sidebarColumn->setVisible(m_sidebarShown);
    m_inspectorColumn->setVisible(m_inspectorShown);
}

// A narrow window takes room from the side columns, down to their least widths, before the canvas
// gets narrower than what the least window leaves it. A window narrower than the least window (it
// yielded to a smaller screen, see WindowPlacement) takes the columns' least widths down in the
// same measure, never below what a column holds needs: what one needs beyond its share is taken
// from the others, and what still does not fit scrolls rather than lying over a column.
void PresentationEditView::yieldColumns()
{
    const int canvasMinimum =
        MacOSAppDelegate::editorMinimumWidth - sidebarMinimum - inspectorMinimum - 2 * m_splitter->handleWidth();
    struct Column {
        QWidget* widget;
        int designed;
        int needs = 0;
        int width = 0;
    };
    QList<Column> columns{{m_centreColumn, canvasMinimum}};
    if (m_sidebarShown)
        columns.append({m_sidebarColumn, sidebarMinimum});
    if (m_inspectorShown)
        columns.append({m_inspectorColumn, inspectorMinimum});
    const int handles = int(columns.size() - 1) * m_splitter->handleWidth();
    int designed = handles;
    for (const Column& column : std::as_const(columns))
        designed += column.designed;
    const double share = std::min(1.0, double(width() - handles) / (designed - handles));
    int excess = handles - width();
    int giving = 0;
    for (Column& column : columns) {
        column.needs = share < 1 ? column.widget->layout()->minimumSize().width() : 0;
        column.width = std::max(int(column.designed * share), column.needs);
        excess += column.width;
        giving += column.width > column.needs ? column.designed : 0;
    }
    for (Column& column : columns) {
        if (share < 1 && excess > 0 && giving > 0 && column.width > column.needs)
            column.width = std::max(column.needs, column.width - (excess * column.designed + giving - 1) / giving);
        if (column.widget->minimumWidth() != column.width)
            column.widget->setMinimumWidth(column.width);
    }
}

void PresentationEditView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    yieldColumns();
}

// The screens of the mode left go with their state; the new ones start afresh.
void PresentationEditView::showModeScreens()
{
    const EditorContext context{*m_viewModel, m_sheetManager, *this};
    if (m_editorMode == EditorMode::slides) {
        setColumnContent(m_sidebarColumn, EditorScreens::slidesSidebar(context));
        setColumnContent(m_centreColumn, EditorScreens::slideCanvas(context));
        setColumnContent(m_inspectorColumn, EditorScreens::slidesInspector(context, m_directorChat));
    } else {
        setColumnContent(m_sidebarColumn, EditorScreens::arcSidebar(context));
        QPointer<PresentationEditView> self(this);
        setColumnContent(m_centreColumn, EditorScreens::arcCanvas(context, [self](bool active) {
                             if (self)
                                 self->setInlineArcDraftingActive(active);
                         }));
        setColumnContent(m_inspectorColumn, EditorScreens::arcInspector(context));
    }
    yieldColumns();
}

QString PresentationEditView::shownTitle() const
{
    const QString& title = m_viewModel->presentation().title;
    const PresentationDocument* document = m_viewModel->document();
    if (!document || !document->fileURL())
        return DocumentTitle::shown({{title, QUrl()}}).constFirst();
    // Beside the other open windows of its title, it shows what tells its file apart.
    QList<DocumentTitle::Titled> titled{{title, *document->fileURL()}};
    for (const PresentationDocument::Pointer& other : DocumentCoordinator::shared().openDocuments())
        if (other.get() != document && !other->isClosed() && other->fileURL() && other->presentation().title == title)
            titled.append({title, *other->fileURL()});
    return DocumentTitle::shown(titled).constFirst();
}

void PresentationEditView::updateTitle()
{
    setWindowTitle(shownTitle() + QStringLiteral("[*]"));
    setWindowModified(m_isDocumentDirty);
    // Where the edited state shows, so does a save that did not write the file, with its cause
    // (another program's change, a read-only file, a full disk): an autosave says it there once,
    // without taking the keys from what is being typed. A file gone from its path is said there
    // whole, as nothing failed, and so is what the open cut of what the file holds.
    if (!m_saveNotice)
        m_editedLabel->setText(QStringLiteral("Edited"));
    else if (m_saveNotice->kind() == DocumentError::Kind::fileGone)
        m_editedLabel->setText(m_saveNotice->message());
    else if (m_saveNotice->kind() == DocumentError::Kind::openedInPart)
        // Cut to fit beside the toolbar's items in the smallest window; the tool tip holds it whole.
        m_editedLabel->setText(text::elided(m_saveNotice->cause().left(1).toUpper() + m_saveNotice->cause().mid(1), 90));
    else
        m_editedLabel->setText(QStringLiteral("Not saved: ") + m_saveNotice->cause());
    m_editedLabel->setToolTip(m_saveNotice ? m_saveNotice->message() : QString());
    const bool shown = m_isDocumentDirty || m_saveNotice;
    m_editedLabel->setVisible(shown);
    // A label inside a toolbar is shown through its action.
    for (QAction* action : m_toolBar->actions())
        if (m_toolBar->widgetForAction(action) == m_editedLabel)
            action->setVisible(shown);
}

void PresentationEditView::updateToolBar()
{
    m_undoAction->setEnabled(!m_isInlineArcDraftingActive && m_viewModel->canUndo());
    m_redoAction->setEnabled(!m_isInlineArcDraftingActive && m_viewModel->canRedo());
    m_themeAction->setVisible(m_editorMode == EditorMode::slides);
    m_exportArcAction->setVisible(m_editorMode == EditorMode::arc);
    m_presentAction->setEnabled(canPresent());
}

bool PresentationEditView::canPresent() const
{
    return !m_isPreparingPresentation && !m_viewModel->allSlides().isEmpty();
}

void PresentationEditView::toggleSidebar()
{
    m_sidebarShown = !m_sidebarShown;
    m_sidebarColumn->setVisible(m_sidebarShown);
    yieldColumns();
}

void PresentationEditView::toggleInspector()
{
    m_inspectorShown = !m_inspectorShown;
    m_inspectorColumn->setVisible(m_inspectorShown);
    yieldColumns();
}

void PresentationEditView::setInlineArcDraftingActive(bool active)
{
    if (m_isInlineArcDraftingActive == active)
        return;
    m_isInlineArcDraftingActive = active;
    updateToolBar();
    MenuController::showDocumentMenus(this, !active);
    focusValuesMayHaveChanged();
}

// Popovers ------------------------------------------------------------------------------

bool PresentationEditView::isPopoverPresented(PopoverItem item) const
{
    const auto& popover = m_popovers[std::size_t(item)];
    return popover && popover->isOpen();
}

Popover* PresentationEditView::popover(PopoverItem item) const { return m_popovers[std::size_t(item)]; }

void PresentationEditView::togglePopover(PopoverItem item)
{
    m_sheetManager.setPresenting(true);
    if (isPopoverPresented(item)) {
        m_popovers[std::size_t(item)]->close();
        return;
    }
    QWidget* anchor = m_toolBar->widgetForAction(m_popoverActions[std::size_t(item)]);
    auto* popover = new Popover(anchor ? anchor : m_toolBar);
    popover->setObjectName(m_popoverActions[std::size_t(item)]->objectName() + QStringLiteral("Popover"));
    m_popovers[std::size_t(item)] = popover;
    QPointer<Popover> guard(popover);
    const auto closePopover = [guard] {
        if (guard)
            guard->close();
    };
    const EditorContext context{*m_viewModel, m_sheetManager, *this};
    QWidget* content = nullptr;
    switch (item) {
    case PopoverItem::information:
        // As high as its page, not a sheet's fixed height: a lower page centred in a taller
        // panel left a blank band above the header and moved the switcher between pages.
        content = EditorScreens::information(context);
        break;
    case PopoverItem::theme:
        content = EditorScreens::themePicker(context, closePopover);
        break;
    case PopoverItem::exportArc:
        content = EditorScreens::exportArc([] {}, [] {});
        break;
    case PopoverItem::share: {
        QPointer<PresentationEditView> self(this);
        content = EditorScreens::share(
            [self, closePopover] {
                closePopover();
                if (self)
                    ErrorBoundary::spawn(self, QStringLiteral("Reveal"), [self] { return self->revealInFinder(); });
            },
            [self, closePopover] {
                closePopover();
                if (self)
                    self->exportPDF();
            });
        break;
    }
    }
    popover->setContent(content);
    // However it closes (its item, a click outside, its own content), the mark is cleared.
    popover->setOpenChanged([this, guard](bool open) {
        if (open)
            return;
        m_sheetManager.setPresenting(false);
        if (guard)
            guard->deleteLater();
    });
    popover->open();
}

// Alerts --------------------------------------------------------------------------------

void PresentationEditView::showAlert(QString title, QString message)
{
    ErrorBoundary::spawn(this, title, [self = QPointer<PresentationEditView>(this), title, message]() -> QCoro::Task<> {
        Alert alert;
        alert.window = self;
        alert.style = Alert::Style::warning;
        alert.message = title;
        alert.informativeText = message;
        alert.buttons = {QStringLiteral("OK")};
        auto asking = Prompter::shared().ask(alert);
        co_await std::move(asking);
    });
}

void PresentationEditView::showRefusal(QString why)
{
    if (m_isShowingRefusal)
        return;
    m_isShowingRefusal = true;
    ErrorBoundary::spawn(this, QStringLiteral("Edit refused"), [self = QPointer<PresentationEditView>(this), why]() -> QCoro::Task<> {
        Alert alert;
        alert.window = self;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("This change was not made");
        alert.informativeText = why;
        alert.buttons = {QStringLiteral("OK")};
        std::exception_ptr failure;
        try {
            auto asking = Prompter::shared().ask(alert);
            co_await std::move(asking);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self)
            self->m_isShowingRefusal = false;
        if (failure)
            std::rethrow_exception(failure);
    });
}

// Focus ---------------------------------------------------------------------------------

PresentationEditView::FocusValues PresentationEditView::focusValues() const
{
    const bool drafting = m_isInlineArcDraftingActive;
    QList<StoryBlock> blocks = m_viewModel->presentation().arc.allBlocks();
    const bool hasBlocks = !blocks.isEmpty();
    return FocusValues{m_editorMode,
                       !drafting && m_viewModel->canUndo(),
                       !drafting && m_viewModel->canRedo(),
                       !drafting && hasBlocks,
                       drafting,
                       std::move(blocks)};
}

bool PresentationEditView::holdsTheKeys() const
{
    for (const QWidget* active = QApplication::activeWindow(); active;
         active = active->parentWidget() ? active->parentWidget()->window() : nullptr)
        if (active == window())
            return true;
    return false;
}

void PresentationEditView::registerFocus()
{
    if (m_closed || !holdsTheKeys())
        return;
    const FocusValues values = focusValues();
    m_lastFocus = values;
    CommandCoordinator::shared().registerDocumentWindow(m_viewModel->documentId(), values.editorMode, values.canUndo,
                                                        values.canRedo, values.arcHasBlocks, values.inlineDrafting);
}

// Changes are compared once per turn of the event loop, so one edit (its snapshot, then its
// new presentation) sends one report.
void PresentationEditView::focusValuesMayHaveChanged()
{
    if (m_focusCheckPending)
        return;
    m_focusCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        m_focusCheckPending = false;
        if (m_closed || !holdsTheKeys() || (m_lastFocus && *m_lastFocus == focusValues()))
            return;
        registerFocus();
    });
}

bool PresentationEditView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        // Coming back to the control that had them (the window active again, a menu closed) is
        // no move.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_keysMoved = true;
            qApp->removeEventFilter(this);
        }
    }
    return false;
}

void PresentationEditView::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        registerFocus();
}

// Showing and closing -------------------------------------------------------------------

void PresentationEditView::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The keys start on the window's work, the canvas, not on the toolbar's first button the
    // window would give them to; its ring shows once the person uses the keys.
    QTimer::singleShot(0, this, [self = QPointer<PresentationEditView>(this)] {
        if (self && !self->m_keysMoved)
            Q_EMIT self->keysToCanvas();
    });
    registerFocus();
    startAnalyticsSession();
    EditorScreens::linkDirectorChat(m_directorChat, *m_viewModel);
    observeDocument();
}

void PresentationEditView::observeDocument()
{
    disconnect(m_documentObserver);
    disconnect(m_saveNoticeObserver);
    PresentationDocument* document = m_viewModel->document();
    m_isDocumentDirty = document && document->isDirty();
    m_saveNotice = document ? document->saveNotice() : std::nullopt;
    if (document) {
        document->setAsk([self = QPointer<PresentationEditView>(this)](Alert alert) {
            alert.window = self;
            return Prompter::shared().ask(std::move(alert));
        });
        document->setAskWhereToSave([self = QPointer<PresentationEditView>(this)](QString name) {
            return askWhereToSave(self, std::move(name));
        });
        m_documentObserver = connect(document, &PresentationDocument::dirtyChanged, this, [this](bool dirty) {
            m_isDocumentDirty = dirty;
            updateTitle();
        });
        m_saveNoticeObserver = connect(document, &PresentationDocument::saveNoticeChanged, this, [this, document] {
            m_saveNotice = document->saveNotice();
            updateTitle();
        });
    }
    updateTitle();
    QPointer<PresentationEditView> self(this);
    m_windowDelegate.onSave = [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        auto saving = self->save(true);
        co_return co_await std::move(saving);
    };
    m_windowDelegate.onClose = [this] { windowClosing(); };
}

void PresentationEditView::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (m_closeConfirmed || !isWindowModified()) {
        event->accept();
        m_windowDelegate.windowWillClose();
        return;
    }
    // The answer is awaited, never asked in a nested loop: the window closes again once given.
    event->ignore();
    if (m_closeAsked)
        return;
    m_closeAsked = true;
    QPointer<PresentationEditView> self(this);
    // No autosave writes the changes while the person is asked whether to keep them.
    PresentationDocument::AutosaveHold hold;
    if (PresentationDocument* document = m_viewModel->document())
        hold = document->holdAutosave();
    ErrorBoundary::spawn(this, QStringLiteral("Close"), [self, hold]() -> QCoro::Task<> {
        auto asking = self->m_windowDelegate.windowShouldClose();
        const bool mayClose = co_await std::move(asking);
        if (!self)
            co_return;
        self->m_closeAsked = false;
        if (!mayClose)
            co_return;
        self->m_closeConfirmed = true;
        // Queued: an answer given at once arrives inside this close, which Qt does not repeat.
        QMetaObject::invokeMethod(self, &QWidget::close, Qt::QueuedConnection);
    });
}

void PresentationEditView::closeWithoutAsking()
{
    m_closeConfirmed = true;
    close();
}

void PresentationEditView::windowClosing()
{
    if (m_closed)
        return;
    handleWindowClose();
    // The content goes away with the window, and so does the document, whatever the close
    // question's answer was: its file, its watch and its autosave with it (a presenter window
    // still showing it keeps it until that closes too).
    m_closed = true;
    // Its document's pictures go with it: an export of them ends here and writes nothing.
    for (const std::shared_ptr<PDFExportProgress>& running : std::as_const(m_pdfExports))
        running->cancel();
    NotificationCenter::shared().removeObserver(this);
    CommandCoordinator::shared().unregisterWindow();
    endAnalyticsSession();
    if (const PresentationDocument::Pointer document = m_document.lock())
        DocumentCoordinator::shared().closeDocument(document);
}

void PresentationEditView::handleWindowClose()
{
    endAnalyticsSession();
    if (const auto id = documentId(); id && WindowService::shared())
        WindowService::shared()->removeEditorWindow(*id);
}

// Analytics -----------------------------------------------------------------------------

std::optional<QUuid> PresentationEditView::documentId() const
{
    if (PresentationDocument* document = m_viewModel->document())
        return document->id();
    return std::nullopt;
}

QString PresentationEditView::presentationIdText() const { return uuidText(m_viewModel->presentation().id); }

void PresentationEditView::startAnalyticsSession()
{
    PresentationDocument* document = m_viewModel->document();
    if (!document)
        return;
    m_trackedDocumentId = document->id();
    AnalyticsManager* analytics = &m_analytics;
    const QUuid key = document->id();
    const QString presentationId = uuidText(document->presentation().id);
    ErrorBoundary::spawn(qApp, QStringLiteral("Editor opened"),
                         [analytics, key, presentationId] { return analytics->editorOpened(key, presentationId); });
}

void PresentationEditView::endAnalyticsSession()
{
    const std::optional<QUuid> key = m_trackedDocumentId ? m_trackedDocumentId : documentId();
    if (!key)
        return;
    m_trackedDocumentId.reset();
    AnalyticsManager* analytics = &m_analytics;
    const QUuid document = *key;
    ErrorBoundary::spawn(qApp, QStringLiteral("Editor closed"),
                         [analytics, document] { return analytics->editorClosed(document); });
}

void PresentationEditView::trackEvent(int type)
{
    AnalyticsManager* analytics = &m_analytics;
    const AnalyticsTrackRequest request{AnalyticsEventType(type), presentationIdText(), std::nullopt};
    ErrorBoundary::spawn(qApp, QStringLiteral("Track"), [analytics, request]() -> QCoro::Task<> {
        auto sending = analytics->sendTrackRequest(request);
        co_await std::move(sending);
    });
}

// Commands ------------------------------------------------------------------------------

bool PresentationEditView::isForThisDocument(const QVariantMap& userInfo) const
{
    const auto id = Notifications::payloadValue<QUuid>(userInfo, Notifications::documentIdKey);
    return id && *id == m_viewModel->documentId();
}

void PresentationEditView::observeCommands()
{
    const auto forThis = [this](const QString& name, std::function<void()> action) {
        NotificationCenter::shared().observe(name, this, [this, action](const QVariantMap& userInfo) {
            if (isForThisDocument(userInfo))
                action();
        });
    };
    forThis(Notifications::switchEditorMode, [this] { switchEditorMode(); });
    forThis(Notifications::commandSave, [this] {
        ErrorBoundary::spawn(this, QStringLiteral("Save"), [this]() -> QCoro::Task<> {
            auto saving = save(true);
            co_await std::move(saving);
        });
    });
    forThis(Notifications::commandUndo, [this] { m_viewModel->undo(); });
    forThis(Notifications::commandRedo, [this] { m_viewModel->redo(); });
    forThis(Notifications::commandPresent, [this] {
        ErrorBoundary::spawn(this, QStringLiteral("Present"),
                             [this] { return startPresentation(m_viewModel->selectedSlideIndex()); });
    });
    forThis(Notifications::commandPresentFromStart, [this] {
        ErrorBoundary::spawn(this, QStringLiteral("Present"), [this] { return startPresentation(0); });
    });
    forThis(Notifications::commandPresenterView, [] { qCDebug(logApp).noquote() << QStringLiteral("presenter view"); });
    forThis(Notifications::commandExportPDF, [this] { exportPDF(); });
}

void PresentationEditView::switchEditorMode()
{
    if (m_isInlineArcDraftingActive)
        return;
    // What is typed in the other mode is an undo step of its own, however soon it comes.
    m_viewModel->undoManager().endBurst();
    if (m_editorMode == EditorMode::slides) {
        m_editorMode = EditorMode::arc;
    } else if (m_viewModel->ensureDefaultSlide()) {
        m_editorMode = EditorMode::slides;
    } else {
        m_sheetManager.setPresenting(true);
        QPointer<PresentationEditView> self(this);
        ErrorBoundary::spawn(this, QStringLiteral("Switch mode"), [self]() -> QCoro::Task<> {
            Alert alert;
            alert.window = self;
            alert.style = Alert::Style::warning;
            alert.message = QStringLiteral("Cannot Switch to Slides");
            alert.informativeText = QStringLiteral("Add at least one block to your arc before proceeding to slides.");
            alert.buttons = {QStringLiteral("OK")};
            auto asking = Prompter::shared().ask(alert);
            co_await std::move(asking);
            if (self)
                self->m_sheetManager.setPresenting(false);
        });
        return;
    }
    // Keys held in a screen of the mode left stay in its place once the new screens show
    // (and after a sheet the switch brings up), rather than going to the window's first stop,
    // the toolbar: in the side panel, to the first stop of the panel taking its place; on the
    // canvas's mode switch, to the same switch of the new canvas; elsewhere on the canvas, to
    // the new canvas itself (its first stop would select a block).
    QWidget* focus = focusWidget();
    const bool keysInSidebar = m_keysMoved && m_sidebarColumn->isAncestorOf(focus);
    // Keys the person never moved are the canvas's, not the first toolbar button's the window
    // gave them to.
    const bool keysInCanvas = !m_keysMoved || m_centreColumn->isAncestorOf(focus);
    const QString keysOn = focus ? focus->objectName() : QString();
    showModeScreens();
    if (keysInSidebar || keysInCanvas)
        QTimer::singleShot(0, this, [self = QPointer<PresentationEditView>(this), keysInSidebar, keysOn] {
            if (!self)
                return;
            if (keysInSidebar) {
                if (QWidget* stop = FocusRegions::firstStopIn(self->m_sidebarColumn))
                    stop->setFocus(Qt::OtherFocusReason);
                return;
            }
            // Both canvases lead their toolbars with the mode switch's two buttons.
            const bool onModeSwitch = keysOn == QLatin1String("arcButton") || keysOn == QLatin1String("slidesButton");
            QWidget* same = onModeSwitch ? self->m_centreColumn->findChild<QWidget*>(keysOn) : nullptr;
            if (same && same->isVisible())
                same->setFocus(Qt::OtherFocusReason);
            else
                Q_EMIT self->keysToCanvas();
        });
    for (const auto& popover : m_popovers)
        if (popover)
            popover->close();
    updateToolBar();
    focusValuesMayHaveChanged();
}

QCoro::Task<bool> PresentationEditView::save(bool alertOnFailure)
{
    PresentationDocument* document = m_viewModel->document();
    if (!document)
        co_return false;
    document->setPresentation(m_viewModel->presentation());
    QPointer<PresentationEditView> self(this);
    auto saving = saveAsked(document);
    const AskedSave saved = co_await std::move(saving);
    if (!saved.failure.isEmpty()) {
        qCInfo(logApp).noquote() << QStringLiteral("Failed to save document: ") + saved.failure;
        if (self && alertOnFailure)
            self->showAlert(QStringLiteral("Failed to save document"), saved.failure);
    }
    if (!saved.written)
        co_return false;
    if (self)
        self->m_viewModel->resetHistory();
    co_return true;
}

QCoro::Task<> PresentationEditView::startPresentation(qsizetype startIndex)
{
    if (m_isPreparingPresentation || !m_viewModel->document())
        co_return;
    QPointer<PresentationEditView> self(this);
    const auto setPreparing = [self](bool preparing) {
        if (!self)
            return;
        self->m_isPreparingPresentation = preparing;
        self->updateToolBar();
    };
    setPreparing(true);
    // A text view commits its text when it loses focus; the commit lands in the next turn.
    // Then the keys go back where they were (to the nearest holder that takes them, should the
    // text view have gone with the commit), so the window gives them there again when the show
    // ends, not to its first control.
    QList<QPointer<QWidget>> keysWereIn;
    for (QWidget* holder = focusWidget(); holder && holder != this; holder = holder->parentWidget())
        keysWereIn.append(holder);
    if (!keysWereIn.isEmpty())
        keysWereIn.constFirst()->clearFocus();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return;
    for (const QPointer<QWidget>& holder : std::as_const(keysWereIn))
        if (holder && holder->isVisible() && holder->isEnabled() && holder->focusPolicy() != Qt::NoFocus) {
            holder->setFocus(Qt::OtherFocusReason);
            break;
        }
    QPointer<PresentationDocument> document = m_viewModel->document();
    if (!document) {
        setPreparing(false);
        co_return;
    }
    m_viewModel->undoManager().endBurst();
    document->setPresentation(m_viewModel->presentation());
    if (document->fileURL()) {
        auto saving = saveAsked(document);
        const AskedSave saved = co_await std::move(saving);
        if (!self)
            co_return;
        // A Cancel of writing over another program's file cancels the presenting too.
        if (!saved.written) {
            setPreparing(false);
            if (!saved.failure.isEmpty())
                showAlert(QStringLiteral("Couldn\u2019t Save Before Presenting"), saved.failure);
            co_return;
        }
        m_viewModel->resetHistory();
    }
    WindowService* windows = WindowService::shared();
    const PresentationDocument::Pointer shared = m_document.lock();
    if (!windows || !shared) {
        showAlert(QStringLiteral("Couldn\u2019t Save Before Presenting"),
                  QStringLiteral("Unable to start presentation because the macOS app delegate is unavailable."));
    } else {
        trackEvent(int(AnalyticsEventType::playPressed));
        windows->openPresentationWindow(shared, int(startIndex));
    }
    setPreparing(false);
}

void PresentationEditView::exportPDF()
{
    PresentationDocument* document = m_viewModel->document();
    if (!document)
        return;
    // One export asked at a time: asked again meanwhile, the one under way comes forward.
    if (m_isAskingPdfPath)
        return;
    if (m_pdfExportSheet) {
        m_pdfExportSheet->raise();
        m_pdfExportSheet->activateWindow();
        return;
    }
    const Presentation presentation = document->presentation();
    if (presentation.allSlides().isEmpty()) {
        showAlert(QStringLiteral("PDF Export Failed"),
                  QStringLiteral("Cannot export an empty presentation. Please add at least one slide."));
        return;
    }
    ErrorBoundary::spawn(this, QStringLiteral("PDF export"), [this, presentation] { return showPDFExporter(presentation); });
}

QCoro::Task<> PresentationEditView::showPDFExporter(Presentation presentation)
{
    QString name = text::elided(presentation.title);
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    QPointer<PresentationEditView> self(this);
    // Where to write it is asked first: nothing is drawn before the person has chosen.
    m_isAskingPdfPath = true;
    auto asking = m_pdfSavePanel(this, name + QStringLiteral(".pdf"));
    const std::optional<QString> path = co_await std::move(asking);
    if (!self)
        co_return;
    m_isAskingPdfPath = false;
    if (!path)
        co_return;

    const auto progress = std::make_shared<PDFExportProgress>();
    m_pdfExports.append(progress);
    const QPointer<QDialog> sheet = makePDFExportSheet(progress);
    m_pdfExportSheet = sheet;
    enum class Outcome { written, cancelled };
    // The pages, their pictures and the file are made on a worker from a copy of the presentation.
    QCoro::Task<Outcome> exporting = onWorkerThread([presentation, path = *path, progress, draw = m_pdfSlideDrawer] {
        const std::optional<PDFExportService::Document> pdf = PDFExportService::exportPDF(presentation, draw, progress);
        if (progress->isCancelled())
            return Outcome::cancelled;
        if (!pdf)
            throw PDFExportError::renderingFailed();
        return PDFFileDocument(*pdf).write(path, progress.get()) ? Outcome::written : Outcome::cancelled;
    });
    Outcome outcome = Outcome::cancelled;
    std::exception_ptr failure;
    try {
        outcome = co_await std::move(exporting);
    } catch (...) {
        failure = std::current_exception();
    }
    // Gone with its window, the export was cancelled as the window closed.
    if (!self)
        co_return;
    m_pdfExports.removeOne(progress);
    if (sheet) {
        if (m_pdfExportSheet == sheet)
            m_pdfExportSheet = nullptr;
        // Accepted, not rejected: its end is no cancel.
        sheet->accept();
        sheet->deleteLater();
        m_sheetManager.setPresenting(false);
    }
    if (failure) {
        showAlert(QStringLiteral("PDF Export Failed"), ErrorBoundary::textOf(failure));
        co_return;
    }
    if (outcome == Outcome::cancelled) {
        qCDebug(logApp).noquote() << QStringLiteral("[PresentationEditView] PDF export cancelled");
        co_return;
    }
    qCDebug(logApp).noquote() << QStringLiteral("[PresentationEditView] PDF exported to: ") + *path;
    trackEvent(int(AnalyticsEventType::exportCompleted));
}

QDialog* PresentationEditView::makePDFExportSheet(const std::shared_ptr<PDFExportProgress>& progress)
{
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("pdfExportSheet"));
    sheet->setWindowTitle(tr("Export PDF"));
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* title = new QLabel(tr("Exporting \u201c%1\u201d as PDF\u2026").arg(text::elided(m_viewModel->presentation().title)), sheet);
    title->setObjectName(QStringLiteral("pdfExportTitle"));
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);
    auto* bar = new QProgressBar(sheet);
    bar->setObjectName(QStringLiteral("pdfExportProgressBar"));
    bar->setAccessibleName(tr("PDF export progress"));
    bar->setTextVisible(false);
    // Busy until the pages are counted.
    bar->setRange(0, 0);
    column->addWidget(bar);
    auto* pages = new QLabel(tr("Preparing pages\u2026"), sheet);
    pages->setObjectName(QStringLiteral("pdfExportPages"));
    column->addWidget(pages);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, sheet);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("pdfExportCancelButton"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    // Cancel, Escape or the sheet's close: the export ends where it is and writes nothing. The
    // window takes another export at once, while this one's worker finishes in the background.
    connect(sheet, &QDialog::rejected, this, [this, progress, sheet] {
        progress->cancel();
        qCDebug(logApp).noquote() << QStringLiteral("[PresentationEditView] Cancelling PDF export");
        if (m_pdfExportSheet == sheet)
            m_pdfExportSheet = nullptr;
        m_sheetManager.setPresenting(false);
        sheet->deleteLater();
    });
    // Nobody waits for the file once the quit has come.
    connect(qApp, &QCoreApplication::aboutToQuit, sheet, [progress] { progress->cancel(); });
    // The worker counts its pages; the sheet looks at the count as it is drawn again.
    auto* ticks = new QTimer(sheet);
    ticks->setInterval(100);
    connect(ticks, &QTimer::timeout, sheet, [progress, bar, pages] {
        const int count = progress->pageCount();
        if (count == 0)
            return;
        const int done = std::min(progress->pagesDone() + 1, count);
        bar->setRange(0, count);
        bar->setValue(progress->pagesDone());
        pages->setText(tr("Page %1 of %2").arg(done).arg(count));
    });
    ticks->start();
    m_sheetManager.setPresenting(true);
    sheet->open();
    return sheet;
}

QCoro::Task<> PresentationEditView::revealInFinder()
{
    QPointer<PresentationEditView> self(this);
    if (PresentationDocument* document = m_viewModel->document(); document && document->isDirty()) {
        // The file shared must hold what the window shows: where the save fails, an alert says
        // why and nothing is shared (nor after the person's Cancel of writing over another
        // program's file).
        auto saving = save(true);
        const bool saved = co_await std::move(saving);
        if (!self || !saved)
            co_return;
    }
    PresentationDocument* document = m_viewModel->document();
    if (!document || !document->fileURL())
        co_return;
    auto revealing = FileReveal::revealOrTell(document->fileURL()->toLocalFile(), this);
    co_await std::move(revealing);
}

} // namespace ovrin
