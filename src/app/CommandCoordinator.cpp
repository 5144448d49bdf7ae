/*
 * Keeps a snapshot of the focused window and checks each menu command against it. Windows push
 * their state in through the register methods, which all go through assign; nothing here asks a
 * window for it. Document commands pass through dispatch, which refuses them or posts a
 * notification carrying the document's id. Application commands skip the snapshot and call the
 * window service directly, and openRecent first waits for the document to load.
 */
#include "app/CommandCoordinator.h"

#include "app/OpenFailureAlert.h"
#include "app/WindowService.h"
#include "document/DocumentCoordinator.h"
#include "platform/ErrorBoundary.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"

#include <QCoreApplication>

#include <functional>

namespace ovrin {

namespace {

const QString tag = QStringLiteral("[CommandCoordinator] ");

void logMissingService()
{
    qCInfo(logApp).noquote() << tag + QStringLiteral("Error: MacOSAppDelegate.shared is nil");
}

// Prints the dispatch line, then calls the window service, or says there is none.
void callService(const QString& command, const std::function<void(WindowService&)>& call)
{
    qCDebug(logApp).noquote() << tag + QStringLiteral("Dispatching: ") + command;
    if (WindowService* service = WindowService::shared())
        call(*service);
    else
        logMissingService();
}

} // namespace

CommandCoordinator::CommandCoordinator(QObject* parent)
    : QObject(parent)
{
}

CommandCoordinator& CommandCoordinator::shared()
{
    return SharedInstance<CommandCoordinator>::get([] { return new CommandCoordinator; });
}

bool CommandCoordinator::assign(WindowType type, std::optional<QUuid> documentId,
                                std::optional<EditorMode> editorMode, bool canUndo, bool canRedo, bool arcHasBlocks,
                                bool isInlineArcDraftingActive)
{
    // Compared before the fields are overwritten, or the answer would always be false. Typing in
    // one document may turn canUndo from false to true, yet type and id stay equal, so this gives
    // false and no line is logged.
    const bool keyWindowChanged = type != m_focusedWindowType || documentId != m_focusedDocumentId;
    m_focusedWindowType = type;
    // Signals alternate with assignments, so a directly connected slot sees the fields after its
    // own still unchanged. When focus goes from a document to the launcher, a slot on this signal
    // reads the launcher type but still the old document id. A slot that needs the whole snapshot
    // can wait for the last signal, isInlineArcDraftingActiveChanged.
    Q_EMIT focusedWindowTypeChanged();
    m_focusedDocumentId = documentId;
    Q_EMIT focusedDocumentIdChanged();
    m_editorMode = editorMode;
    Q_EMIT editorModeChanged();
    m_canUndo = canUndo;
    Q_EMIT canUndoChanged();
    m_canRedo = canRedo;
    Q_EMIT canRedoChanged();
    m_arcHasBlocks = arcHasBlocks;
    Q_EMIT arcHasBlocksChanged();
    m_isInlineArcDraftingActive = isInlineArcDraftingActive;
    Q_EMIT isInlineArcDraftingActiveChanged();
    return keyWindowChanged;
}

// A window confirms its registration at every change of its state (about once a keystroke): the
// line is logged when the key window changes.
void CommandCoordinator::registerLauncherWindow()
{
    // The empty id makes dispatch refuse every document command while the launcher has focus.
    if (assign(WindowType::launcher, std::nullopt, std::nullopt, false, false, false, false))
        qCDebug(logApp).noquote() << tag + QStringLiteral("Registered launcher window");
}

void CommandCoordinator::registerDocumentWindow(const QUuid& documentId, EditorMode editorMode, bool canUndo,
                                                bool canRedo, bool arcHasBlocks, bool isInlineArcDraftingActive)
{
    if (assign(WindowType::document, documentId, editorMode, canUndo, canRedo, arcHasBlocks, isInlineArcDraftingActive))
        qCDebug(logApp).noquote() << tag + QStringLiteral("Registered document window: ") + json::uuidText(documentId);
}

void CommandCoordinator::unregisterWindow()
{
    // Clears whatever was registered last, without asking which window is leaving. The order of
    // calls therefore matters: when focus moves between windows, the old one's unregistering has
    // to come before the new one's registration.
    if (assign(WindowType::none, std::nullopt, std::nullopt, false, false, false, false))
        qCDebug(logApp).noquote() << tag + QStringLiteral("Unregistered window");
}

// The one gate for document commands. Both tests share one refusal text, so it may name the
// command's own condition when in fact no document is focused: addSlide from the launcher logs
// "not in slides mode". A refusal is only logged; the caller gets no result.
void CommandCoordinator::dispatch(bool guard, const QString& refusal, const QString& command,
                                  const QString& notification, QVariantMap extra)
{
    if (!m_focusedDocumentId || !guard) {
        qCDebug(logApp).noquote() << tag + refusal;
        return;
    }
    qCDebug(logApp).noquote() << tag + QStringLiteral("Dispatching: ") + command + QStringLiteral(" for ")
            + json::uuidText(*m_focusedDocumentId);
    // The id lets a window tell whether the command is meant for its document. `extra` is taken by
    // value, so the insertion leaves the caller's map alone, and it replaces an entry already
    // under this key.
    extra.insert(Notifications::documentIdKey, QVariant::fromValue(*m_focusedDocumentId));
    NotificationCenter::shared().post(notification, extra);
}

void CommandCoordinator::save()
{
    // A guard of true leaves the focused document as the only condition.
    dispatch(true, QStringLiteral("Cannot save: no document focused"), QStringLiteral("save"),
             Notifications::commandSave);
}

void CommandCoordinator::exportPDF()
{
    dispatch(true, QStringLiteral("Cannot export PDF: no document focused"), QStringLiteral("exportPDF"),
             Notifications::commandExportPDF);
}

void CommandCoordinator::exportPowerPoint()
{
    dispatch(true, QStringLiteral("Cannot export PowerPoint: no document focused"),
             QStringLiteral("exportPowerPoint"), Notifications::commandExportPowerPoint);
}

void CommandCoordinator::undo()
{
    // The flag is the one the window last reported, so a window has to register again whenever its
    // undo state changes, or the command is judged by the old one.
    dispatch(m_canUndo, QStringLiteral("Cannot undo: no document focused or undo not available"),
             QStringLiteral("undo"), Notifications::commandUndo);
}

void CommandCoordinator::redo()
{
    dispatch(m_canRedo, QStringLiteral("Cannot redo: no document focused or redo not available"),
             QStringLiteral("redo"), Notifications::commandRedo);
}

void CommandCoordinator::toggleEditorMode()
{
    // Leaves m_editorMode alone: the new mode arrives with the window's next registration, and
    // until then inMode answers for the old one.
    dispatch(true, QStringLiteral("Cannot toggle editor mode: no document focused"),
             QStringLiteral("toggleEditorMode"), Notifications::switchEditorMode);
}

void CommandCoordinator::addArcSection(StorySectionType type)
{
    // With no editor focused m_editorMode is empty, and an empty optional equals no mode, so the
    // guard is false then too.
    dispatch(inMode(EditorMode::arc), QStringLiteral("Cannot add arc section: not in arc mode"),
             QStringLiteral("addArcSection (") + type.title() + QStringLiteral(")"),
             Notifications::commandAddArcSection, {{Notifications::sectionTypeKey, QVariant::fromValue(type)}});
}

void CommandCoordinator::addSlide()
{
    dispatch(inMode(EditorMode::slides), QStringLiteral("Cannot add slide: not in slides mode"),
             QStringLiteral("addSlide"), Notifications::commandAddSlide);
}

void CommandCoordinator::addImageBlock()
{
    dispatch(inMode(EditorMode::slides), QStringLiteral("Cannot add image block: not in slides mode"),
             QStringLiteral("addImageBlock"), Notifications::commandAddImageBlock);
}

void CommandCoordinator::addTextBlock()
{
    dispatch(inMode(EditorMode::slides), QStringLiteral("Cannot add text block: not in slides mode"),
             QStringLiteral("addTextBlock"), Notifications::commandAddTextBlock);
}

void CommandCoordinator::addNotesBlock()
{
    dispatch(inMode(EditorMode::slides), QStringLiteral("Cannot add notes block: not in slides mode"),
             QStringLiteral("addNotesBlock"), Notifications::commandAddNotesBlock);
}

void CommandCoordinator::present()
{
    // Depends on there being blocks, not on the mode, so presenting works from the arc editor and
    // from the slides editor.
    dispatch(m_arcHasBlocks, QStringLiteral("Cannot present: there are no slides"), QStringLiteral("present"),
             Notifications::commandPresent);
}

void CommandCoordinator::presentFromStart()
{
    dispatch(m_arcHasBlocks, QStringLiteral("Cannot present from start: there are no slides"),
             QStringLiteral("presentFromStart"), Notifications::commandPresentFromStart);
}

void CommandCoordinator::presenterView()
{
    dispatch(m_arcHasBlocks, QStringLiteral("Cannot open presenter view: there are no slides"),
             QStringLiteral("presenterView"), Notifications::commandPresenterView);
}

void CommandCoordinator::newPresentation()
{
    // Uses no member, so it works with no window focused; without a window service it ends in a
    // log line.
    callService(QStringLiteral("newPresentation"), [](WindowService& s) { s.showNewPresentationWindow(); });
}

void CommandCoordinator::openDocument()
{
    callService(QStringLiteral("openDocument"), [](WindowService& s) { s.showOpenPanel(); });
}

void CommandCoordinator::showWhereToStartHelp()
{
    callService(QStringLiteral("showWhereToStartHelp"), [](WindowService& s) { s.showHelpWindow(0); });
}

void CommandCoordinator::showNarrativeArcHelp()
{
    callService(QStringLiteral("showNarrativeArcHelp"), [](WindowService& s) { s.showHelpWindow(1); });
}

void CommandCoordinator::showSlidesEditorHelp()
{
    callService(QStringLiteral("showSlidesEditorHelp"), [](WindowService& s) { s.showHelpWindow(2); });
}

void CommandCoordinator::openRecent(const QUrl& url)
{
    qCDebug(logApp).noquote() << tag + QStringLiteral("Opening recent document: ") + url.fileName();
    // Captured by value, because the reference parameter may be gone by the time the load
    // finishes.
    ErrorBoundary::spawn(this, QStringLiteral("Open recent document"), [url]() -> QCoro::Task<> {
        // Declared outside the try block so that only a failed load counts as a failure to open;
        // an exception from showing the editor passes this handler by.
        DocumentCoordinator::Document document;
        try {
            auto opening = DocumentCoordinator::shared().openDocument(url);
            document = co_await std::move(opening);
        } catch (...) {
            // The failure is logged and shown here and the coroutine then ends normally, so this
            // exception does not travel on to the error boundary.
            qCInfo(logApp).noquote() << tag + QStringLiteral("Failed to open recent document: ")
                    + ErrorBoundary::textOf(std::current_exception());
            alertOpenFailure(qApp, url, std::current_exception());
            co_return;
        }
        qCDebug(logApp).noquote() << tag + QStringLiteral("Document loaded: ") + loggedText(document->presentation().title);
        // Looked up after the wait, not before it, since the service may have come or gone while
        // the document loaded.
        if (WindowService* service = WindowService::shared())
            service->openEditorWindow(document);
        else
            logMissingService();
    });
}

} // namespace ovrin
