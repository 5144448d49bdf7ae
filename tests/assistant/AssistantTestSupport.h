/*
 * Builds chat messages, action groups and text edits for the chat tests, giving each a fresh
 * random id, and renders a view to an image inside a temporary frame. A test that needs an id
 * later reads it back from the returned value.
 */
#pragma once

#include "director/DirectorFixtures.h"

#include "director/AgentAction.h"
#include "director/ChatMessage.h"

#include <QDateTime>
#include <QUuid>

namespace ovrin::test {

inline ChatMessage chatMessage(ChatMessage::Role role, const QString& content, QList<ActionGroup> groups = {})
{
    return ChatMessage{QUuid::createUuid(), role, content, std::move(groups), QDateTime::currentDateTimeUtc()};
}

inline ActionGroup actionGroup(QList<AgentAction> actions, std::optional<ActionResult> result = std::nullopt)
{
    return ActionGroup{QUuid::createUuid(), std::move(result), std::move(actions), false};
}

inline AgentAction updateAction(const QUuid& slideId, const QString& oldText, const QString& newText)
{
    return UpdateTextBlock{QUuid::createUuid(), slideId, QUuid::createUuid(), oldText, BlockType::body,
                           ContentAlignment::leading, newText, std::nullopt, std::nullopt};
}

} // namespace ovrin::test

#include "support/Snapshot.h"

#include <QVBoxLayout>
#include <QWidget>

namespace ovrin::test {

// Shows a chat view as the inspector would: on the window background, a given width.
inline QImage chatSnapshot(QWidget* view, const QString& name, int width = 320)
{
    QWidget frame;
    frame.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(12, 12, 12, 12);
    QWidget* oldParent = view->parentWidget();
    layout->addWidget(view);
    frame.setFixedWidth(width);
    frame.show();
    frame.adjustSize();
    // heightForWidth gives -1 when nothing in the layout trades width for height; the size hint
    // then sets the height.
    frame.resize(width, frame.heightForWidth(width) > 0 ? frame.heightForWidth(width) : frame.sizeHint().height());
    const QImage image = snapshot(&frame, name);
    // The frame would delete the view along with itself at the end of the scope, so the view goes
    // back to its former parent, or to none, first.
    layout->removeWidget(view);
    view->setParent(oldParent);
    return image;
}

} // namespace ovrin::test
