#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ovrin {

// The names of the notifications between menus, toolbars, canvases and windows, and their
// payload keys. Every poster and observer uses these constants, so a name is spelled once.
namespace Notifications {

// Commands: posted by the command coordinator (or a toolbar), carried out by the window
// of the open document whose id they carry.
inline const QString commandOpenDocument = QStringLiteral("app.ovrin.Ovrin.commandOpenDocument");
inline const QString commandSave = QStringLiteral("app.ovrin.Ovrin.commandSave");
inline const QString commandExportPDF = QStringLiteral("app.ovrin.Ovrin.commandExportPDF");
inline const QString commandExportPowerPoint = QStringLiteral("app.ovrin.Ovrin.commandExportPowerPoint");
inline const QString commandUndo = QStringLiteral("app.ovrin.Ovrin.commandUndo");
inline const QString commandRedo = QStringLiteral("app.ovrin.Ovrin.commandRedo");
inline const QString commandAddArcSection = QStringLiteral("app.ovrin.Ovrin.commandAddArcSection");
inline const QString commandAddSlide = QStringLiteral("app.ovrin.Ovrin.commandAddSlide");
inline const QString commandAddImageBlock = QStringLiteral("app.ovrin.Ovrin.commandAddImageBlock");
inline const QString commandAddTextBlock = QStringLiteral("app.ovrin.Ovrin.commandAddTextBlock");
inline const QString commandAddNotesBlock = QStringLiteral("app.ovrin.Ovrin.commandAddNotesBlock");
inline const QString commandJumpstartWithDirector = QStringLiteral("app.ovrin.Ovrin.commandJumpstartWithDirector");
inline const QString commandPresent = QStringLiteral("app.ovrin.Ovrin.commandPresent");
inline const QString commandPresentFromStart = QStringLiteral("app.ovrin.Ovrin.commandPresentFromStart");
inline const QString commandPresenterView = QStringLiteral("app.ovrin.Ovrin.commandPresenterView");

// Editor and window events.
inline const QString createNewPresentation = QStringLiteral("app.ovrin.Ovrin.createNewPresentation");
inline const QString switchEditorMode = QStringLiteral("app.ovrin.Ovrin.switchEditorMode");
inline const QString scrollArcToBottom = QStringLiteral("app.ovrin.Ovrin.scrollArcToBottom");
// Carries the id of the document whose history moved: only its editors end their typing.
inline const QString undoRedoPerformed = QStringLiteral("app.ovrin.Ovrin.undoRedoPerformed");
inline const QString deleteSlide = QStringLiteral("app.ovrin.Ovrin.deleteSlide");

// The launcher subscribes through the command group's name for the same notification.
inline const QString commandCreateNewPresentation = createNewPresentation;

// Payload keys.
// The open document's id (PresentationDocument::id), never the id stored inside its file:
// two copies of one file are two documents.
inline const QString documentIdKey = QStringLiteral("documentId");
inline const QString sectionTypeKey = QStringLiteral("sectionType");
inline const QString slideIdKey = QStringLiteral("slideId");

// The payload entry under `key` when it holds exactly a T. QVariant converts freely (text
// reads as a UUID, a number as an enum), and an observer must ignore a payload of another
// shape, so nothing is converted here.
template <class T>
std::optional<T> payloadValue(const QVariantMap& userInfo, const QString& key)
{
    const auto entry = userInfo.constFind(key);
    if (entry == userInfo.cend() || entry->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return entry->template value<T>();
}

} // namespace Notifications

} // namespace ovrin
