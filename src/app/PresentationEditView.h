#pragma once

#include "app/DocumentWindowDelegate.h"
#include "app/EditorMode.h"
#include "app/SheetManager.h"
#include "document/PresentationDocument.h"
#include "model/StoryBlock.h"
#include "render/PDFExportService.h"
#include "ui/SavePanel.h"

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

    EditorMode editorMode() const { return m_editorMode; }
    bool isDocumentDirty() const { return m_isDocumentDirty; }
    bool isSidebarShown() const { return m_sidebarShown; }
    bool isInspectorShown() const { return m_inspectorShown; }
    bool isInlineArcDraftingActive() const { return m_isInlineArcDraftingActive; }
    bool isPreparingPresentation() const { return m_isPreparingPresentation; }
    bool canPresent() const;
    bool isPopoverPresented(PopoverItem item) const;
    Popover* popover(PopoverItem item) const;
    const std::optional<PDFExportService::Document>& pdfDocumentToExport() const { return m_pdfDocumentToExport; }
    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* editedLabel() const { return m_editedLabel; }

    // The toolbar's operations, also reached through commands.
    void toggleSidebar();
    void toggleInspector();
    void togglePopover(PopoverItem item);
    void exportPDF();
    QCoro::Task<> startPresentation(qsizetype startIndex);
    // Saves the document; false when there was none or the save failed (logged, and shown
    // in an alert when `alertOnFailure`).
    QCoro::Task<bool> save(bool alertOnFailure = true);
    QCoro::Task<> revealInFinder();
    void switchEditorMode();
    // The arc canvas reports its inline drafting overlay through this.
    void setInlineArcDraftingActive(bool active);
    // Sends the focus report, when this is the active window.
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
    QCoro::Task<> showPDFExporter();
    void handleExportCompletion(const std::optional<QString>& path);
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
    std::optional<PDFExportService::Document> m_pdfDocumentToExport;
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
