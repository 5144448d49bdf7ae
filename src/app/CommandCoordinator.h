#pragma once

#include "app/EditorMode.h"
#include "app/WindowType.h"
#include "model/StorySectionType.h"
#include "platform/SharedInstance.h"

#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <optional>

namespace ovrin {

// Stands between the one menu bar and the documents: holds which window reported focus
// last (with the focused editor's mode and flags), turns document commands into
// notifications for the focused document's window, and sends the application-level
// commands to the window service. Every assignment of a field is announced, even of an
// unchanged value, one signal per field, in field order.
class CommandCoordinator : public QObject {
    Q_OBJECT
public:
    explicit CommandCoordinator(QObject* parent = nullptr);

    static CommandCoordinator& shared();

    WindowType focusedWindowType() const { return m_focusedWindowType; }
    std::optional<QUuid> focusedDocumentId() const { return m_focusedDocumentId; }
    std::optional<EditorMode> editorMode() const { return m_editorMode; }
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }
    bool arcHasBlocks() const { return m_arcHasBlocks; }
    bool isInlineArcDraftingActive() const { return m_isInlineArcDraftingActive; }

    // Focus reports; the last one wins.
    void registerLauncherWindow();
    // `documentId` is the open document's (PresentationDocument::id), never the id stored in
    // its file, which a copy of the file shares.
    void registerDocumentWindow(const QUuid& documentId, EditorMode editorMode, bool canUndo, bool canRedo,
                                bool arcHasBlocks, bool isInlineArcDraftingActive);
    void unregisterWindow();

    // Document commands: refused with a line unless a document is focused (and their own
    // condition holds), else posted for the focused document.
    void save();
    void exportPDF();
    void exportPowerPoint();
    void undo();
    void redo();
    void toggleEditorMode();
    void addArcSection(StorySectionType type);
    void addSlide();
    void addImageBlock();
    void addTextBlock();
    void addNotesBlock();
    void present();
    void presentFromStart();
    void presenterView();

    // Application-level commands: they go to the window service whatever has focus.
    static void newPresentation();
    static void openDocument();
    // Loads the file (or finds it open) and shows its editor; returns at once.
    void openRecent(const QUrl& url);
    static void showWhereToStartHelp();
    static void showNarrativeArcHelp();
    static void showSlidesEditorHelp();

Q_SIGNALS:
    void focusedWindowTypeChanged();
    void focusedDocumentIdChanged();
    void editorModeChanged();
    void canUndoChanged();
    void canRedoChanged();
    void arcHasBlocksChanged();
    void isInlineArcDraftingActiveChanged();

private:
    // Gives whether the key window (its type or document) changed.
    bool assign(WindowType type, std::optional<QUuid> documentId, std::optional<EditorMode> editorMode,
                bool canUndo, bool canRedo, bool arcHasBlocks, bool isInlineArcDraftingActive);
    void dispatch(bool guard, const QString& refusal, const QString& command, const QString& notification,
                  QVariantMap extra = {});
    bool inMode(EditorMode mode) const { return m_editorMode == mode; }

    WindowType m_focusedWindowType = WindowType::none;
    std::optional<QUuid> m_focusedDocumentId;
    std::optional<EditorMode> m_editorMode;
    bool m_canUndo = false;
    bool m_canRedo = false;
    bool m_arcHasBlocks = false;
    bool m_isInlineArcDraftingActive = false;
};

} // namespace ovrin
