#pragma once

#include "director/DirectorTransport.h"
#include "director/IdeaDumpError.h"
#include "director/IdeaDumpRecords.h"
#include "model/Presentation.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

namespace ovrin {

// The gist and flow the idea dump reads from raw thoughts, trimmed.
struct IdeaDumpConfirmation {
    QString gist;
    QString flow;
};

// The drafted sections and the questions that could sharpen them (none when empty).
struct IdeaDumpDraft {
    QList<StorySection> sections;
    QList<IdeaDumpQuestion> questions;
};

// The HTTPS client of the arc drafter: confirm, then draft, then (with answered questions)
// polish, each one request carrying everything the backend needs. The account's token is sent
// when signed in; without it the request still goes out. Every failure is an IdeaDumpError.
// GUI thread only.
class IdeaDumpService {
public:
    // The sign-in state whose token is sent when it is `authenticated`.
    using AuthStateProvider = DirectorEndpoint::AuthStateProvider;

    // How long a call may take; a call past them fails as a network error.
    static constexpr Deadlines defaultDeadlines = Deadlines::ideaDump();

    IdeaDumpService(const QString& baseURL, AuthStateProvider authState,
                    Deadlines deadlines = defaultDeadlines,
                    BackendTransport* transport = nullptr);

    // "/ideadump" on the configured backend with the account manager's state; made on first use.
    static IdeaDumpService& shared();

    QString apiURL() const { return m_endpoint.apiURL(); }

    // Calling from a coroutine: make each call in a statement of its own, then co_await it.
    // Blank raw text fails with emptyMessage before anything is sent. A call ends (as a network
    // error) when its `owner`, if given, is destroyed.
    QCoro::Task<IdeaDumpConfirmation> confirm(Presentation presentation, QString userMessage,
                                              QObject* owner = nullptr) const;
    QCoro::Task<IdeaDumpDraft> draft(Presentation presentation, QString userMessage, QString confirmedGist,
                                     QString confirmedFlow, QObject* owner = nullptr) const;
    // Sends whatever it is given, empty lists included.
    QCoro::Task<QList<StorySection>> polish(Presentation presentation, QList<StorySection> sections,
                                            QList<IdeaDumpQuestionAnswer> answers, QObject* owner = nullptr) const;

    // Every section in order; the first that fails fails the whole conversion (decodingError).
    static QList<StorySection> makeSections(const QList<IdeaDumpSectionPayload>& payloads);

private:
    // Posts one envelope (mode and brief added here) compactly and reads the reply as `Reply`.
    template <typename Reply>
    QCoro::Task<Reply> send(QString mode, Presentation presentation, QJsonObject fields, QObject* owner) const;

    DirectorEndpoint m_endpoint;
};

} // namespace ovrin
