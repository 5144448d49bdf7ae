/*
 * Turns one story block into model slides through a single request to the server. generateSlides
 * builds the request before it first suspends, send checks the sign-in state and posts, and
 * makeSlide and makeTextBlock convert the decoded reply. Conversion replaces unknown labels with
 * defaults, so only the request itself or strict decoding turns a reply down.
 */
#include "director/ContentMasterService.h"

#include "backend/BackendAddress.h"
#include "platform/SharedInstance.h"

namespace ovrin {

namespace {

const QString contentMasterPath = QStringLiteral("/contentmaster");

} // namespace

ContentMasterService::ContentMasterService(const QString& baseURL, AuthStateProvider authState,
                                           Deadlines deadlines, BackendTransport* transport)
    : m_endpoint(baseURL, contentMasterPath, std::move(authState), deadlines, transport)
{
}

ContentMasterService& ContentMasterService::shared()
{
    return SharedInstance<ContentMasterService>::get([] {
        return new ContentMasterService(BackendAddress::configured(), DirectorEndpoint::accountState);
    });
}

// The blocks and the presentation are taken by value because a coroutine keeps its parameters in
// its own frame; references could dangle while it is suspended.
QCoro::Task<QList<Slide>> ContentMasterService::generateSlides(StoryBlock storyBlock, Presentation presentation,
                                                               std::optional<StoryBlock> previous,
                                                               std::optional<StoryBlock> next, QObject* owner) const
{
    ContentMasterRequest request = ContentMasterRequest::make(storyBlock, presentation, previous, next);
    auto sent = send(std::move(request), owner);
    const ContentMasterResponse response = co_await std::move(sent);
    QList<Slide> slides;
    slides.reserve(response.slides.size());
    for (const SlideCM& slide : response.slides)
        slides.append(makeSlide(slide));
    co_return slides;
}

QCoro::Task<ContentMasterResponse> ContentMasterService::send(ContentMasterRequest request, QObject* owner) const
{
    // Only a signed-in account sends; a profile still to be completed does not count.
    const AuthState state = m_endpoint.authState();
    // Thrown inside a coroutine, this reaches the caller when the task is awaited, not at the
    // call.
    if (!state.isAuthenticated())
        throw ContentMasterError::unauthorized();
    // The token comes from the same state that was just checked, so a sign-out in between cannot
    // pair a passed check with another token.
    DirectorCall call = m_endpoint.call(state.token(), json::pretty(request.toJson()), owner);
    auto sent = director::post<ContentMasterResponse, ContentMasterError>(std::move(call));
    co_return co_await std::move(sent);
}

TextBlock ContentMasterService::makeTextBlock(const BlockCM& block)
{
    const std::optional<BlockType> type = BlockType::fromText(block.type);
    TextBlock made;
    // The reply's own id is dropped, so ids repeated within or between replies cannot collide in a
    // presentation.
    made.id = QUuid::createUuid();
    made.type = type && type->isText() ? *type : BlockType::body;
    made.contentAlignment = ContentAlignment::fromText(block.contentAlignment).value_or(ContentAlignment::leading);
    made.content = Presentation::cappedText(block.content);
    // The raw label is compared, so presenter notes lose their colour even where the type above
    // fell back to body.
    if (block.overrideColor && block.type != u"presenterNotes")
        made.overrideColor = RGBColor::fromColorText(*block.overrideColor);
    return made;
}

Slide ContentMasterService::makeSlide(const SlideCM& slide)
{
    QList<ContentBlock> blocks;
    blocks.reserve(slide.blocks.size());
    for (const BlockCM& block : slide.blocks)
        blocks.append(makeTextBlock(block));
    // A missing colour and one that cannot be read both end as no override.
    const std::optional<RGBColor> background =
        slide.overrideBackgroundColor ? RGBColor::fromColorText(*slide.overrideBackgroundColor) : std::nullopt;
    // An empty block list gives the default blocks of a new slide.
    return Slide(QUuid::createUuid(), std::move(blocks),
                 ContentArrangement::fromText(slide.contentArrangement).value_or(ContentArrangement::top), background,
                 slide.usesAltScheme.value_or(false));
}

} // namespace ovrin
