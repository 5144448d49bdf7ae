#pragma once

#include <QList>
#include <QString>

namespace ovrin {

// A request the empty Director chat offers: a title, a subtitle, and the text a tap puts into
// the input.
struct AgentSuggestedRequest {
    QString title;
    QString subtitle;
    QString userInput;

    // The eight requests the slides inspector passes to its chat, a pair per personality in
    // the personalities' order (coach, critic, storyteller, producer).
    static const QList<AgentSuggestedRequest>& standard();

    friend bool operator==(const AgentSuggestedRequest&, const AgentSuggestedRequest&) = default;
};

} // namespace ovrin
