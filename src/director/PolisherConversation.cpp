/*
 * Drives a polisher chat turn and turns the service's replies into edits of the editor's
 * presentation. sendMessage appends the user's text, sends it, answers tool calls in a loop, and
 * passes the last reply to handleResponse, which has convert turn the reply's actions into typed
 * ones. Auto-applied and approved groups both go through applyGroup and are then written back to
 * the editor. Session changes go through changeSession, so observers get one signal for each real
 * difference. After a wait, the conversation must be known to be alive before a member is used.
 */
#include "director/PolisherConversation.h"

#include "model/Presentation.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QJsonArray>
#include <QScopeGuard>

namespace ovrin {

namespace {

const QString contextTool = QStringLiteral("requestPresentationContext");

// "new" and "newID" stand for a fresh id; anything else must be canonical UUID text.
std::optional<QUuid> readId(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // The fresh id matches nothing already in the presentation, so findBlock gives none for "new".
    // Missing text gives none too, so callers treat an absent id and an unreadable one alike.
    if (*text == u"new" || *text == u"newID")
        return QUuid::createUuid();
    return json::parseUuid(*text);
}

// A text block never takes the image or table type, so those labels read as no text style.
std::optional<BlockType> readTextType(const std::optional<QString>& text)
{
    const std::optional<BlockType> type = text ? BlockType::fromText(*text) : std::nullopt;
    return type && type->isText() ? type : std::nullopt;
}

std::optional<ContentAlignment> readAlignment(const std::optional<QString>& text)
{
    return text ? ContentAlignment::fromText(*text) : std::nullopt;
}

// A text for a block, cut to what a presentation holds: a file read back cuts a longer one.
std::optional<QString> cappedText(const std::optional<QString>& text)
{
    return text ? std::optional(Presentation::cappedText(*text)) : std::nullopt;
}

// Holds copies, so the result stays valid after the slide it was found on is gone. The index is
// the block's position on that slide.
struct FoundBlock {
    QUuid slideId;
    ContentBlock block;
    qint64 index;
};

// The first block with the id on the slide with the id anywhere in the arc.
std::optional<FoundBlock> findBlock(const Presentation& presentation, const ActionDTO& dto)
{
    const std::optional<QUuid> slideId = readId(dto.slideId);
    const std::optional<QUuid> blockId = readId(dto.blockId);
    const std::optional<Slide> slide = slideId ? presentation.slide(*slideId) : std::nullopt;
    if (!slide || !blockId)
        return std::nullopt;
    // Blocks are compared by id rather than by position, and the position is picked up on the way.
    // Removing and moving a block both carry that index as the place the block started from.
    for (qsizetype i = 0; i < slide->blocks.size(); ++i) {
        if (slide->blocks[i].hasId(*blockId))
            return FoundBlock{slide->id, slide->blocks[i], i};
    }
    return std::nullopt;
}

// The same, for a block that must be a text block.
std::optional<std::pair<FoundBlock, TextBlock>> findTextBlock(const Presentation& presentation, const ActionDTO& dto)
{
    std::optional<FoundBlock> found = findBlock(presentation, dto);
    if (!found || !found->block.textBlock())
        return std::nullopt;
    // The text block is copied out because textBlock() gives a pointer, and the block it belongs
    // to is local to this function.
    return std::pair(*found, *found->block.textBlock());
}

// The slide an "addSlide" brings: its text blocks with fresh ids, arranged at the top.
Slide makeSlide(const SlideResponseDTO& dto)
{
    QList<ContentBlock> blocks;
    for (const BlockResponseDTO& block : dto.blocks) {
        // A block whose type or alignment does not read is dropped while the rest of the slide is
        // kept. Three blocks, one of them labelled as an image, give a slide with two.
        const std::optional<BlockType> type = readTextType(block.type);
        const std::optional<ContentAlignment> alignment = ContentAlignment::fromText(block.contentAlignment);
        if (!type || !alignment)
            continue;
        blocks.append(TextBlock{QUuid::createUuid(), *type, *alignment, Presentation::cappedText(block.content), std::nullopt});
    }
    // An empty list gives the default blocks of a new slide.
    return Slide(QUuid::createUuid(), std::move(blocks), ContentArrangement::top, std::nullopt, false);
}

// Turns one loosely typed reply action into a typed edit, or none when a field it depends on is
// missing or unreadable. Each edit gets an id of its own. Actions on existing blocks look the
// block up here; slide ids and story block ids are only parsed, not looked up.
std::optional<AgentAction> convert(const ActionDTO& dto, const Presentation& presentation)
{
    const QString& type = dto.type;
    if (type == u"updateTextBlock") {
        const auto found = findTextBlock(presentation, dto);
        if (!found)
            return std::nullopt;
        const auto& [where, text] = *found;
        // The old content, type and alignment travel beside the new ones, taken from the
        // presentation rather than from the reply. A new value that is missing or does not read
        // stays none, so an update can be built even if none of the three is present.
        return UpdateTextBlock{QUuid::createUuid(), where.slideId, text.id, text.content, text.type,
                               text.contentAlignment, cappedText(dto.newContent), readTextType(dto.newType),
                               readAlignment(dto.newAlignment)};
    }
    if (type == u"removeTextBlock") {
        const auto found = findTextBlock(presentation, dto);
        if (!found)
            return std::nullopt;
        const auto& [where, text] = *found;
        return RemoveTextBlock{QUuid::createUuid(), where.slideId, text.id, text.content, text.type,
                               text.contentAlignment, where.index};
    }
    if (type == u"createTextBlock") {
        const std::optional<QUuid> slideId = readId(dto.slideId);
        const std::optional<BlockType> blockType = readTextType(dto.blockType);
        const std::optional<ContentAlignment> alignment = readAlignment(dto.alignment);
        if (!slideId || !dto.content || !blockType || !alignment)
            return std::nullopt;
        // An insertAfterBlockId that is missing or unreadable does not stop the action; it is
        // passed on as none. The slide, content, type and alignment are all required.
        return CreateTextBlock{QUuid::createUuid(), *slideId, Presentation::cappedText(*dto.content), *blockType, *alignment,
                               readId(dto.insertAfterBlockId)};
    }
    if (type == u"moveTextBlock") {
        // findBlock rather than findTextBlock, since a move applies to a block of any kind. The
        // start index comes from the presentation and toIndex is passed on exactly as the reply
        // gave it.
        const std::optional<FoundBlock> found = findBlock(presentation, dto);
        if (!found || !dto.toIndex)
            return std::nullopt;
        return MoveTextBlock{QUuid::createUuid(), found->slideId, found->block.id(), found->index, *dto.toIndex};
    }
    if (type == u"addSlide") {
        const std::optional<QUuid> storyBlockId = readId(dto.storyBlockId);
        if (!storyBlockId || !dto.slide)
            return std::nullopt;
        return AddSlide{QUuid::createUuid(), *storyBlockId, readId(dto.insertAfterSlideId), makeSlide(*dto.slide)};
    }
    if (type == u"removeSlide") {
        const std::optional<QUuid> slideId = readId(dto.slideId);
        if (!slideId)
            return std::nullopt;
        return RemoveSlide{QUuid::createUuid(), *slideId};
    }
    if (type == u"moveSlide") {
        const std::optional<QUuid> slideId = readId(dto.slideId);
        const std::optional<QUuid> target = readId(dto.targetStoryBlockId);
        if (!slideId || !target)
            return std::nullopt;
        return MoveSlide{QUuid::createUuid(), *slideId, *target, dto.targetIndex};
    }
    qCInfo(logDirector).noquote() << QStringLiteral("POLISHER: Unknown action type: ") + loggedText(type);
    return std::nullopt;
}

// The flat indices a context call asks for; none when its arguments do not read.
std::optional<QList<qint64>> requestedIndices(const QString& arguments, qsizetype slideCount)
{
    try {
        const QJsonObject args = json::toObject(json::parse(arguments.toUtf8()), QStringLiteral("RequestArgs"));
        json::optionalString(args, QStringLiteral("reason"));
        QList<qint64> indices;
        // Given indices keep their order and repeats, and their range is checked later in
        // makeContextJSON. Without the array the first three slides are meant: 10 slides give 0,
        // 1, 2 and 2 slides give 0, 1.
        if (const auto wanted = json::optionalArray(args, QStringLiteral("slideIndices"))) {
            for (const QJsonValue& value : *wanted)
                indices.append(json::toInt(value, QStringLiteral("slideIndices")));
        } else {
            for (qint64 i = 0; i < std::min<qsizetype>(3, slideCount); ++i)
                indices.append(i);
        }
        return indices;
    } catch (const json::DecodingError&) {
        // One index that does not read discards the whole list, not just that entry. The call is
        // still answered, with an empty slides array.
        return std::nullopt;
    }
}

} // namespace

PolisherConversation::PolisherConversation(PolisherEditor* editor, SlidesPolisherService service, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
    , m_service(std::move(service))
{
    m_session.id = QUuid::createUuid();
    m_session.createdAt = QDateTime::currentDateTimeUtc();
}

void PolisherConversation::setEditor(PolisherEditor* editor)
{
    m_editor = editor;
}

template <typename Change>
void PolisherConversation::changeSession(Change change)
{
    // The change is made on a copy so that old and new can be compared. The new session is stored
    // before the signal goes out, so a slot reading session() sees the changed state. Storing
    // replaces m_session, so references into its messages must not be used after this call.
    AgentChatSession changed = m_session;
    change(changed);
    const bool differs = !(changed == m_session);
    m_session = std::move(changed);
    if (differs)
        Q_EMIT sessionChanged();
}

void PolisherConversation::recordResult(const QUuid& messageId, const QUuid& groupId, const ActionResult& result)
{
    changeSession([&](AgentChatSession& session) { session.setActionGroupResult(messageId, groupId, result); });
}

std::optional<StoryBlock> PolisherConversation::currentStoryBlock(const Presentation& presentation,
                                                                  qint64 selectedSlideIndex)
{
    qint64 total = 0;
    for (const StorySection& section : presentation.arc.sections) {
        for (const StoryBlock& block : section.blocks) {
            // Keeps a running count of slides up to and including this block. With blocks of 2 and
            // 3 slides, index 1 falls in the first (1 < 2), index 2 in the second (2 < 5), and
            // index 5 gives none. A block without slides does not raise the count and is passed
            // over.
            total += block.slides.size();
            if (selectedSlideIndex < total)
                return block;
        }
    }
    return std::nullopt;
}

QCoro::Task<PolisherTurnResult> PolisherConversation::sendMessage(QString text)
{
    using Outcome = PolisherTurnResult::Outcome;
    // Checked before anything is changed, so a refused call leaves the chat and a turn already
    // running as they were. The default result says notStarted.
    if (text.trimmed().isEmpty() || m_turnRunning || !m_editor)
        co_return PolisherTurnResult{};

    // The context of every request of this turn; only the selected slide is read anew.
    const Presentation presentation = m_editor->presentation();
    const qint64 selectedSlide = m_editor->selectedSlideIndex();
    const std::optional<StoryBlock> storyBlock = currentStoryBlock(presentation, selectedSlide);
    if (!storyBlock)
        co_return PolisherTurnResult{Outcome::failed, QStringLiteral("Could not determine current story block"), false};

    // The chat may be closed while a request travels: after each wait, a conversation that is
    // gone ends the turn without touching anything.
    const QPointer<PolisherConversation> self(this);
    m_turnRunning = true;
    m_cancelled = false;
    m_turnScope = std::make_unique<QObject>();
    // Runs on every way out of the coroutine, before the awaiting caller resumes, so that caller
    // can start another turn straight away. It tests self because the conversation may have been
    // destroyed during a wait.
    const auto turnEnded = qScopeGuard([self] {
        if (self) {
            self->m_turnRunning = false;
            self->m_turnScope.reset();
        }
    });

    const QUuid messageId = QUuid::createUuid();
    // Kept because the first reply overwrites the stored id. A turn cancelled in a later tool
    // round must put back the id from before the turn, not the one that reply brought.
    const std::optional<QString> conversationBefore = m_session.conversationId;
    changeSession([&](AgentChatSession& session) {
        session.messages.append(ChatMessage{messageId, ChatMessage::Role::user, text, {}, QDateTime::currentDateTimeUtc()});
    });
    // A cancelled turn leaves the chat as it found it.
    const auto cancelled = [&] {
        changeSession([&](AgentChatSession& session) {
            session.messages.removeIf([&](const ChatMessage& message) { return message.id == messageId; });
            session.conversationId = conversationBefore;
        });
        qCDebug(logDirector).noquote() << QStringLiteral("SLIDES POLISHER: Request cancelled");
        return PolisherTurnResult{Outcome::cancelled, std::nullopt, false};
    };

    PolisherRequest first = PolisherRequest::make(text, presentation, *storyBlock, selectedSlide,
                                                  m_editor->focusedContentBlockId(), m_session.conversationId,
                                                  std::nullopt);
    PolisherResponse response;
    try {
        auto sent = m_service.send(std::move(first), m_turnScope.get());
        response = co_await std::move(sent);
    } catch (const PolisherError& error) {
        // This test comes before m_cancelled is read, because that is a member of an object that
        // may no longer exist. A cancelled request also arrives here as an error and is told apart
        // only by the flag.
        if (!self)
            co_return PolisherTurnResult{Outcome::abandoned, std::nullopt, false};
        if (m_cancelled)
            co_return cancelled();
        qCInfo(logDirector).noquote() << QStringLiteral("SLIDES POLISHER ERROR: ") + error.message();
        // The user's message stays in the chat, and retryable is true only here. A retry can use
        // takeLastUserMessage to get the text back without leaving a duplicate message.
        co_return PolisherTurnResult{Outcome::failed, QStringLiteral("Failed to get response: ") + error.message(),
                                     true};
    }
    if (!self)
        co_return PolisherTurnResult{Outcome::abandoned, std::nullopt, false};
    // Stored before the tool rounds, since each follow-up request takes its conversation id from
    // the session.
    changeSession([&](AgentChatSession& session) { session.conversationId = response.conversationId; });

    if (response.requiresAction && response.toolCalls)
        Q_EMIT contextFetchingStarted();
    // As many rounds as the service asks for; their replies keep the stored conversation id.
    while (response.requiresAction && response.toolCalls) {
        Q_EMIT toolRoundStarted();
        QList<ToolOutputDTO> outputs = handleToolCalls(*response.toolCalls, presentation);
        Q_EMIT toolRoundAnswered();
        // Without an id a follow-up could not be tied to this conversation, so the turn ends here
        // as completed, with no assistant message.
        if (!m_session.conversationId)
            co_return PolisherTurnResult{Outcome::completed, std::nullopt, false};
        // An editor that has gone does not stop the exchange; index 0 is sent in its place. The
        // final reply then still adds its message, but makeActionGroup gives no groups for it.
        const qint64 selected = m_editor ? m_editor->selectedSlideIndex() : 0;
        // A follow-up has an empty prompt and no selected block; the tool outputs are what it
        // brings. The story block stays the one found at the start, even if the selection has
        // moved on.
        PolisherRequest followUp = PolisherRequest::make(QString(), presentation, *storyBlock, selected, std::nullopt,
                                                         m_session.conversationId, std::move(outputs));
        try {
            auto sent = m_service.send(std::move(followUp), m_turnScope.get());
            response = co_await std::move(sent);
        } catch (const PolisherError& error) {
            if (!self)
                co_return PolisherTurnResult{Outcome::abandoned, std::nullopt, false};
            if (m_cancelled)
                co_return cancelled();
            Q_EMIT toolRoundFailed(error.message());
            // Tested again because a slot connected to toolRoundFailed may have destroyed the
            // conversation.
            if (!self)
                co_return PolisherTurnResult{Outcome::abandoned, std::nullopt, false};
            co_return PolisherTurnResult{Outcome::failed,
                                         QStringLiteral("Failed to provide context: ") + error.message(), false};
        }
        if (!self)
            co_return PolisherTurnResult{Outcome::abandoned, std::nullopt, false};
    }
    handleResponse(response);
    co_return PolisherTurnResult{Outcome::completed, std::nullopt, false};
}

void PolisherConversation::cancel()
{
    if (!m_turnRunning || m_cancelled)
        return;
    // Set before the scope is released, because ending the request may resume the turn at once,
    // and its error handler reads this flag to tell a cancel from a failure. m_turnRunning stays
    // true until the turn itself has wound up.
    m_cancelled = true;
    // Letting the scope go ends the request under way; the turn then ends as cancelled.
    m_turnScope.reset();
}

QList<ToolOutputDTO> PolisherConversation::handleToolCalls(const QList<ToolCallDTO>& calls,
                                                           const Presentation& presentation) const
{
    QList<ToolOutputDTO> outputs;
    for (const ToolCallDTO& call : calls) {
        // An output carries the call's own id, which pairs it with its question. When no tool in
        // the reply is known the list is empty, and the follow-up is sent with it all the same.
        if (call.name == contextTool)
            outputs.append(ToolOutputDTO{call.callId, makeContextJSON(call.arguments, presentation)});
        else
            qCInfo(logDirector).noquote() << QStringLiteral("POLISHER: Unknown tool call: ") + loggedText(call.name);
    }
    return outputs;
}

QString PolisherConversation::makeContextJSON(const QString& arguments, const Presentation& presentation)
{
    const QList<Slide> slides = presentation.allSlides();
    QJsonArray answer;
    if (const auto indices = requestedIndices(arguments, slides.size())) {
        for (const qint64 index : *indices) {
            // Indices outside the deck are skipped without an error. For 5 slides, a request for
            // 4, 5 and -1 is answered with slide 4 alone, still labelled with its flat index.
            if (index >= 0 && index < slides.size())
                answer.append(SlideWindowDTO::of(slides[index], index).toJson());
        }
    }
    return QString::fromUtf8(json::compact(QJsonObject{{QStringLiteral("slides"), answer}}));
}

std::optional<AgentAction> PolisherConversation::makeAgentAction(const ActionDTO& action) const
{
    if (!m_editor)
        return std::nullopt;
    return convert(action, m_editor->presentation());
}

std::optional<ActionGroup> PolisherConversation::makeActionGroup(const ActionGroupDTO& group) const
{
    if (!m_editor)
        return std::nullopt;
    // Every action of the reply is read against the presentation as it is now.
    const Presentation presentation = m_editor->presentation();
    QList<AgentAction> actions;
    for (const ActionDTO& dto : group.actions) {
        // Actions that do not convert are left out and the others keep their order. As they share
        // one snapshot, an action cannot find a block that an earlier action of the same group
        // would create.
        if (std::optional<AgentAction> action = convert(dto, presentation))
            actions.append(std::move(*action));
    }
    // A group with nothing left is not shown at all, so the user is not asked to approve an empty
    // one.
    if (actions.isEmpty())
        return std::nullopt;
    return ActionGroup{QUuid::createUuid(), std::nullopt, std::move(actions), group.autoApply};
}

void PolisherConversation::handleResponse(const PolisherResponse& response)
{
    // A reply without a message ends here, and its action groups, if it has some, are dropped with
    // it.
    if (!response.message)
        return;
    ChatMessage message{QUuid::createUuid(), ChatMessage::Role::assistant, *response.message, {},
                        QDateTime::currentDateTimeUtc()};
    for (const ActionGroupDTO& dto : response.actionGroups.value_or(QList<ActionGroupDTO>())) {
        if (std::optional<ActionGroup> group = makeActionGroup(dto))
            message.actionGroups.append(std::move(*group));
    }
    // Both steps are made in one change, so observers get a single signal and do not see the new
    // message before the older groups are dealt with.
    changeSession([&](AgentChatSession& session) {
        session.messages.append(message);
        session.autoDiscardPendingGroups(message.id);
    });
    Q_EMIT assistantMessageAdded(message.id);
    autoApplyActionGroups(message);
}

void PolisherConversation::autoApplyActionGroups(const ChatMessage& message)
{
    // Walks the caller's own copy of the message, not the one in the session, because recordResult
    // replaces the session during the loop. A failed group is recorded and the next one is still
    // tried.
    for (const ActionGroup& group : message.actionGroups) {
        if (!m_editor)
            return;
        if (!group.autoApply || group.result)
            continue;
        const QString groupText = json::uuidText(group.id);
        // Each group starts from the presentation the groups before it left.
        const ActionGroupApplication outcome = applyGroup(group, m_editor->presentation());
        if (!outcome.validationErrors.isEmpty()) {
            qCInfo(logDirector).noquote() << QStringLiteral("SLIDES POLISHER: Cannot auto-apply group %1: validation failed").arg(groupText);
            recordResult(message.id, group.id, ActionResult::failed(QStringLiteral("Validation failed")));
        } else if (outcome.applicationError) {
            const QString why = outcome.applicationError->message();
            qCInfo(logDirector).noquote() << QStringLiteral("SLIDES POLISHER ERROR: Failed to auto-apply group %1: %2").arg(groupText, why);
            recordResult(message.id, group.id, ActionResult::failed(why));
        } else {
            // The editor takes the edit before the group is marked applied, so a slot reacting to
            // the session change finds the edit already in place.
            m_editor->writeBackAppliedGroup(*outcome.presentation);
            recordResult(message.id, group.id, ActionResult::applied());
            qCDebug(logDirector).noquote() << QStringLiteral("SLIDES POLISHER: Auto-applied group ") + groupText;
        }
    }
}

std::optional<ActionGroupApplication> PolisherConversation::approveActionGroup(const QUuid& messageId,
                                                                               const QUuid& groupId)
{
    if (!m_editor)
        return std::nullopt;
    const Presentation starting = m_editor->presentation();
    const ActionGroup* group = nullptr;
    for (const ChatMessage& message : m_session.messages) {
        if (message.id != messageId)
            continue;
        for (const ActionGroup& candidate : message.actionGroups) {
            if (candidate.id == groupId) {
                // Points into m_session, so it may be used only until recordResult replaces the
                // session. That is why the group is applied first and its result recorded last.
                group = &candidate;
                break;
            }
        }
        break;
    }
    if (!group)
        return std::nullopt;

    ActionGroupApplication outcome = applyGroup(*group, starting);
    if (!outcome.validationErrors.isEmpty()) {
        recordResult(messageId, groupId, ActionResult::failed(QStringLiteral("Validation failed")));
    } else if (outcome.applicationError) {
        recordResult(messageId, groupId, ActionResult::failed(outcome.applicationError->message()));
    } else {
        m_editor->writeBackAppliedGroup(*outcome.presentation);
        recordResult(messageId, groupId, ActionResult::applied());
    }
    return outcome;
}

ActionGroupApplication PolisherConversation::applyGroup(const ActionGroup& group, const Presentation& starting)
{
    // Callers must have checked m_editor, which is used here without a test. Nothing is written
    // back at this point; a caller does that only when there is neither a validation error nor an
    // application error.
    ActionGroupApplication outcome = ActionGroupApplication::apply(group.actions, starting);
    // Applying to a copy changes nothing, so telling the editor afterwards comes to the same.
    if (outcome.validationErrors.isEmpty())
        m_editor->groupApplicationStarting(starting);
    return outcome;
}

void PolisherConversation::rejectActionGroup(const QUuid& messageId, const QUuid& groupId)
{
    recordResult(messageId, groupId, ActionResult::rejected());
}

std::optional<QString> PolisherConversation::takeLastUserMessage()
{
    for (qsizetype i = m_session.messages.size() - 1; i >= 0; --i) {
        if (m_session.messages[i].role != ChatMessage::Role::user)
            continue;
        // A copy, because changeSession replaces the message list before the content is returned.
        // Only this message is removed: replies that follow it and the conversation id stay.
        const ChatMessage taken = m_session.messages[i];
        changeSession([&](AgentChatSession& session) {
            session.messages.removeIf([&](const ChatMessage& message) { return message.id == taken.id; });
        });
        return taken.content;
    }
    return std::nullopt;
}

} // namespace ovrin
