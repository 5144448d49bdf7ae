/*
 * Runs the three requests of the idea dump: confirm, draft and polish. Each builds the fields of
 * its own mode and passes them to send, which adds the presentation's brief and the token and
 * posts the envelope. The reply is read into a private envelope type and then turned into trimmed
 * texts or story sections. The service keeps no results between calls, so the caller hands the
 * confirmed gist and flow to draft, and the current sections and answers to polish.
 */
#include "director/IdeaDumpService.h"

#include "backend/BackendAddress.h"
#include "director/ActionCoding.h"
#include "director/DirectorBrief.h"
#include "director/DirectorTransport.h"
#include "platform/Json.h"
#include "platform/SharedInstance.h"

#include <QJsonArray>

namespace ovrin {

namespace {

const QString ideaDumpPath = QStringLiteral("/ideadump");

// The reply envelopes; "mode" must be present, its value is not compared.
struct ConfirmReply {
    QString gist;
    QString flow;
    static ConfirmReply fromJson(const QJsonValue& value)
    {
        const QJsonObject object = json::toObject(value, QStringLiteral("IdeaDumpConfirmResponse"));
        json::requiredString(object, QStringLiteral("mode"));
        return ConfirmReply{json::requiredString(object, QStringLiteral("gist")),
                            json::requiredString(object, QStringLiteral("flow"))};
    }
};

// Common to draft and polish replies. It has read but no fromJson, so post needs one of the
// derived types, which choose whether questions are required.
struct SectionsReply {
    QList<IdeaDumpSectionPayload> sections;
    QList<IdeaDumpQuestionPayload> questions;
    static SectionsReply read(const QJsonValue& value, bool withQuestions)
    {
        const QJsonObject object = json::toObject(value, QStringLiteral("IdeaDumpResponse"));
        json::requiredString(object, QStringLiteral("mode"));
        SectionsReply reply{
            actioncoding::listOf<IdeaDumpSectionPayload>(json::requiredArray(object, QStringLiteral("sections"))), {}};
        // A polish reply may leave out "questions", and those it does hold are ignored.
        if (withQuestions)
            reply.questions =
                actioncoding::listOf<IdeaDumpQuestionPayload>(json::requiredArray(object, QStringLiteral("questions")));
        return reply;
    }
};

struct DraftReply : SectionsReply {
    // The braces fill the base part with what read returns, which needs the struct to stay an
    // aggregate.
    static DraftReply fromJson(const QJsonValue& value) { return DraftReply{read(value, true)}; }
};

struct PolishReply : SectionsReply {
    static PolishReply fromJson(const QJsonValue& value) { return PolishReply{read(value, false)}; }
};

// Trimmed raw text; blank text is refused before anything is sent.
QString requiredMessage(const QString& userMessage)
{
    const QString trimmed = userMessage.trimmed();
    // Thrown inside the calling coroutine, so the caller meets it on co_await, not at the call.
    if (trimmed.isEmpty())
        throw IdeaDumpError::emptyMessage();
    return trimmed;
}

} // namespace

IdeaDumpService::IdeaDumpService(const QString& baseURL, AuthStateProvider authState,
                                 Deadlines deadlines, BackendTransport* transport)
    : m_endpoint(baseURL, ideaDumpPath, std::move(authState), deadlines, transport)
{
}

IdeaDumpService& IdeaDumpService::shared()
{
    return SharedInstance<IdeaDumpService>::get([] {
        return new IdeaDumpService(BackendAddress::configured(), DirectorEndpoint::accountState);
    });
}

template <typename Reply>
QCoro::Task<Reply> IdeaDumpService::send(QString mode, Presentation presentation, QJsonObject fields,
                                         QObject* owner) const
{
    const DirectorBrief brief = DirectorBrief::of(presentation);
    // insert replaces an existing key, so these five win over a field of the same name from the
    // caller.
    fields.insert(QStringLiteral("mode"), mode);
    fields.insert(QStringLiteral("presentationTitle"), brief.title);
    fields.insert(QStringLiteral("audience"), brief.audienceJson());
    fields.insert(QStringLiteral("purpose"), QJsonArray::fromStringList(brief.purpose));
    fields.insert(QStringLiteral("duration"), brief.duration);
    // Signed out, the request still goes, without a token.
    DirectorCall call = m_endpoint.call(m_endpoint.authState().bearerToken(), json::compact(fields), owner);
    // IdeaDumpError has no unauthorized case, so post reports a 401 as httpError(401).
    auto sent = director::post<Reply, IdeaDumpError>(std::move(call));
    co_return co_await std::move(sent);
}

QCoro::Task<IdeaDumpConfirmation> IdeaDumpService::confirm(Presentation presentation, QString userMessage,
                                                           QObject* owner) const
{
    QJsonObject fields{{QStringLiteral("userMessage"), requiredMessage(userMessage)}};
    auto sent = send<ConfirmReply>(QStringLiteral("confirm"), std::move(presentation), std::move(fields), owner);
    const ConfirmReply reply = co_await std::move(sent);
    co_return IdeaDumpConfirmation{reply.gist.trimmed(), reply.flow.trimmed()};
}

QCoro::Task<IdeaDumpDraft> IdeaDumpService::draft(Presentation presentation, QString userMessage,
                                                  QString confirmedGist, QString confirmedFlow, QObject* owner) const
{
    // Only the raw text must not be blank; an empty gist or flow is sent as it is.
    QJsonObject fields{
        {QStringLiteral("userMessage"), requiredMessage(userMessage)},
        {QStringLiteral("confirmedGist"), confirmedGist.trimmed()},
        {QStringLiteral("confirmedFlow"), confirmedFlow.trimmed()},
    };
    auto sent = send<DraftReply>(QStringLiteral("draft"), std::move(presentation), std::move(fields), owner);
    const DraftReply reply = co_await std::move(sent);
    // Sections come first: one that cannot be made throws, and no draft is returned, not even its
    // questions.
    IdeaDumpDraft result{makeSections(reply.sections), {}};
    for (const IdeaDumpQuestionPayload& question : reply.questions)
        result.questions.append(IdeaDumpQuestion::from(question));
    co_return result;
}

QCoro::Task<QList<StorySection>> IdeaDumpService::polish(Presentation presentation, QList<StorySection> sections,
                                                         QList<IdeaDumpQuestionAnswer> answers, QObject* owner) const
{
    // existingArc is an object with a "sections" list, not the bare list.
    QJsonObject fields{
        {QStringLiteral("existingArc"), IdeaDumpArcPayload::make(sections).toJson()},
        {QStringLiteral("questionAnswers"), actioncoding::arrayOf(answers)},
    };
    auto sent = send<PolishReply>(QStringLiteral("polish"), std::move(presentation), std::move(fields), owner);
    const PolishReply reply = co_await std::move(sent);
    // The sections are built anew from the reply. Slides were not sent and do not come back, so a
    // caller who wants to keep them has to carry them over.
    co_return makeSections(reply.sections);
}

QList<StorySection> IdeaDumpService::makeSections(const QList<IdeaDumpSectionPayload>& payloads)
{
    QList<StorySection> sections;
    sections.reserve(payloads.size());
    // If the second of three payloads throws, the first section is discarded with the local list.
    for (const IdeaDumpSectionPayload& payload : payloads)
        sections.append(payload.makeStorySection());
    return sections;
}

} // namespace ovrin
