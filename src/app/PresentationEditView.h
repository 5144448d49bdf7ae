#pragma once

#include "app/DocumentWindowDelegate.h"
#include "app/EditorMode.h"
#include "app/SheetManager.h"
#include "document/PresentationDocument.h"
#include "model/StoryBlock.h"
#include "render/PDFExportService.h"
#include "ui/SavePanel.h"

#include <QDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUuid>

#include <qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QSplitter;
class QToolBar;

namespace ovrin {

class AnalyticsManager;
class Popover;
class PresentationViewModel;

// The editor window of one open document: a split view of sidebar, canvas and inspector by
// editor mode, the toolbar with its popovers, the title with the edited mark, the close
// prompt, and its side of the command exchange (focus reports, command notifications, save,
// mode switch, presenting, PDF export, reveal). Main thread only.
class PresentationEditView : public QMainWindow {
    Q_OBJECT
public:
    // Asks where to write the PDF, suggesting a file name; none when the user cancelled.
    using PdfSavePanel = SavePanel::Ask;
    enum class PopoverItem { information, theme, exportArc, share };

    // `analytics` null: the shared tracker.
    explicit PresentationEditView(const PresentationDocument::Pointer& document, AnalyticsManager* analytics = nullptr,
                                  QWidget* parent = nullptr);
    ~PresentationEditView() override;

    PresentationViewModel& viewModel() { return *m_viewModel; }
    SheetManager& sheetManager() { return m_sheetManager; }
    DocumentWindowDelegate& windowDelegate() { return m_windowDelegate; }
    QObject* directorChat() const { return m_directorChat; }
    void setPdfSavePanel(PdfSavePanel panel) { m_pdfSavePanel = std::move(panel); }
    // How the export draws each page: the renderer unless a test gives its own.
    void setPdfSlideDrawer(PDFExportService::SlideDrawer draw) { m_pdfSlideDrawer = std::move(draw); }

    EditorMode editorMode() const { return m_editorMode; }
    bool isDocumentDirty() const { return m_isDocumentDirty; }
    bool isSidebarShown() const { return m_sidebarShown; }
    bool isInspectorShown() const { return m_inspectorShown; }
    bool isInlineArcDraftingActive() const { return m_isInlineArcDraftingActive; }
    bool isPreparingPresentation() const { return m_isPreparingPresentation; }
    bool canPresent() const;
    bool isPopoverPresented(PopoverItem item) const;
    Popover* popover(PopoverItem item) const;
    // The sheet of the PDF export under way, with its progress and its Cancel; none without one.
    QDialog* pdfExportSheet() const { return m_pdfExportSheet; }
    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* editedLabel() const { return m_editedLabel; }

    // The toolbar's operations, also reached through commands.
    void toggleSidebar();
    void toggleInspector();
    void togglePopover(PopoverItem item);
    // Asks where to write the PDF, then makes it on a worker while a sheet shows its progress and
    // offers Cancel; the window stays answering meanwhile. Cancelled, closed with its window or
    // at the quit, the export writes nothing and leaves no file.
    void exportPDF();
    QCoro::Task<> startPresentation(qsizetype startIndex);
    // Saves the document; false when there was none or the save failed (logged, and shown
    // in an alert when `alertOnFailure`).
    QCoro::Task<bool> save(bool alertOnFailure = true);
    QCoro::Task<> revealInFinder();
    void switchEditorMode();
    // The arc canvas reports its inline drafting overlay through this.
    void setInlineArcDraftingActive(bool active);
    // Sends the focus report, when this is the active window or one of its own popovers is.
    void registerFocus();
    // Closes the window without asking about its changes: the quit's answer covered them.
    void closeWithoutAsking();

Q_SIGNALS:
    // The keys go between two screens of this window in slides mode: Return on the slides list
    // hands them to the slide canvas, Escape on the canvas hands them back.
    void keysToSlideCanvas();
    void keysToSlidesList();
    // The keys held on the canvas of the mode left go to the canvas taking its place; a window
    // just shown gives them to its canvas too.
    void keysToCanvas();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FocusValues {
        EditorMode editorMode;
        bool canUndo;
        bool canRedo;
        bool arcHasBlocks;
        bool inlineDrafting;
        QList<StoryBlock> blocks;
        bool operator==(const FocusValues&) const = default;
    };

    void buildToolBar();
    void buildColumns();
    void showModeScreens();
    void yieldColumns();
    // The presentation's title; beside another open document of the same title, with its file's name.
    QString shownTitle() const;
    void updateTitle();
    void updateToolBar();
    void focusValuesMayHaveChanged();
    FocusValues focusValues() const;
    // Whether the keys are in this window or in a window of its own in front of it (a popover,
    // whose keys the window's commands serve: a colour picked there is undone by Ctrl+Z there).
    bool holdsTheKeys() const;
    void observeCommands();
    bool isForThisDocument(const QVariantMap& userInfo) const;
    void observeDocument();
    void startAnalyticsSession();
    void endAnalyticsSession();
    void handleWindowClose();
    void windowClosing();
    void showAlert(QString title, QString message);
    // Says why an edit was not made; keys typed on before it shows are refused too, and said once.
    void showRefusal(QString why);
    QCoro::Task<> showPDFExporter(Presentation presentation);
    QDialog* makePDFExportSheet(const std::shared_ptr<PDFExportProgress>& progress);
    void trackEvent(int type);
    QString presentationIdText() const;
    std::optional<QUuid> documentId() const;

    std::unique_ptr<PresentationViewModel> m_viewModel;
    std::weak_ptr<PresentationDocument> m_document;
    AnalyticsManager& m_analytics;
    SheetManager m_sheetManager;
    DocumentWindowDelegate m_windowDelegate;
    QObject* m_directorChat = nullptr;
    PdfSavePanel m_pdfSavePanel;

    EditorMode m_editorMode = EditorMode::arc;
    bool m_isDocumentDirty = false;
    // Why the document's last save did not write its file, shown where "Edited" shows.
    std::optional<DocumentError> m_saveNotice;
    bool m_inspectorShown = true;
    bool m_sidebarShown = true;
    bool m_isInlineArcDraftingActive = false;
    bool m_isPreparingPresentation = false;
    bool m_isShowingRefusal = false;
    std::optional<QUuid> m_trackedDocumentId;
    PDFExportService::SlideDrawer m_pdfSlideDrawer;
    // While the save panel of a PDF export is open.
    bool m_isAskingPdfPath = false;
    QPointer<QDialog> m_pdfExportSheet;
    // The exports under way, cancelled ones among them until their workers end.
    QList<std::shared_ptr<PDFExportProgress>> m_pdfExports;
    std::optional<FocusValues> m_lastFocus;
    QMetaObject::Connection m_documentObserver;
    QMetaObject::Connection m_saveNoticeObserver;
    bool m_shownOnce = false;
    // Whether anything but the window coming to the front has given one of its controls the keys:
    // until then they lie where the window put them itself, on its first control, and count as
    // the canvas's. Watched on the application until then.
    bool m_keysMoved = false;
    bool m_focusCheckPending = false;
    bool m_closeConfirmed = false;
    bool m_closeAsked = false;
    bool m_closed = false;

    QSplitter* m_splitter = nullptr;
    QWidget* m_sidebarColumn = nullptr;
    QWidget* m_centreColumn = nullptr;
    QWidget* m_inspectorColumn = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_editedLabel = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_themeAction = nullptr;
    QAction* m_exportArcAction = nullptr;
    QAction* m_presentAction = nullptr;
    std::array<QAction*, 4> m_popoverActions{};
    std::array<QPointer<Popover>, 4> m_popovers{};
};

} // namespace ovrin
