#pragma once

#include "director/DirectorTransport.h"
#include "director/ContentMasterError.h"
#include "director/ContentMasterRequest.h"
#include "director/ContentMasterResponse.h"
#include "model/Presentation.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace ovrin {

// The HTTPS client of the content master, which writes the slides of one story block: one
// request per generation, the account's token required, every failure a ContentMasterError.
// GUI thread only.
class ContentMasterService {
public:
    // The sign-in state whose token is sent; only `authenticated` sends.
    using AuthStateProvider = DirectorEndpoint::AuthStateProvider;

    // How long a call may take; a call past them fails as a network error.
    static constexpr Deadlines defaultDeadlines = Deadlines::director();

    ContentMasterService(const QString& baseURL, AuthStateProvider authState,
                         Deadlines deadlines = defaultDeadlines,
                         BackendTransport* transport = nullptr);

    // "/contentmaster" on the configured backend with the account manager's state; made on first use.
    static ContentMasterService& shared();

    QString apiURL() const { return m_endpoint.apiURL(); }

    // The slides for the story block, in showing order, possibly none; the presentation is
    // not changed. Calling from a coroutine: make the call in a statement of its own. The
    // request ends (as a network error) when `owner`, if given, is destroyed.
    QCoro::Task<QList<Slide>> generateSlides(StoryBlock storyBlock, Presentation presentation,
                                             std::optional<StoryBlock> previous, std::optional<StoryBlock> next,
                                             QObject* owner = nullptr) const;
    // Sends the request, pretty-printed, and reads the reply strictly.
    QCoro::Task<ContentMasterResponse> send(ContentMasterRequest request, QObject* owner = nullptr) const;

    // A reply slide with fresh ids; unknown labels fall back (top, body, leading), and a slide
    // without blocks takes the blocks of a new slide.
    static Slide makeSlide(const SlideCM& slide);
    // A block typed "image" or "table" becomes body, so only text styles enter a presentation.
    static TextBlock makeTextBlock(const BlockCM& block);

private:
    DirectorEndpoint m_endpoint;
};

} // namespace ovrin
