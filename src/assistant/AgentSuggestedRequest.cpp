/*
 * Supplies the fixed list of suggestions that a chat can offer, each made of a title, a subtitle
 * and the text for the input.
 */
#include "assistant/AgentSuggestedRequest.h"

namespace ovrin {

const QList<AgentSuggestedRequest>& AgentSuggestedRequest::standard()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the returned reference. Neighbouring entries form pairs, so the order carries meaning:
    // inserting one entry shifts the pairs after it. The input text is a full sentence of its own
    // and is not derived from the title, so a reworded title leaves it as it is.
    static const QList<AgentSuggestedRequest> requests{
        {QStringLiteral("Clarify the message"), QStringLiteral("Make the idea easier to follow."),
         QStringLiteral("Help me make the main idea clearer")},
        {QStringLiteral("Smooth the flow"), QStringLiteral("Improve structure and transitions."),
         QStringLiteral("Help me improve how this flows from slide to slide")},
        {QStringLiteral("Cut the noise"), QStringLiteral("Remove what doesn't belong here."),
         QStringLiteral("Help me remove what doesn\u2019t belong")},
        {QStringLiteral("Sharpen the point"), QStringLiteral("Focus on what actually matters"),
         QStringLiteral("Help me focus this on what actually matters")},
        {QStringLiteral("Shape the moment"), QStringLiteral("Give the slide a clearer role."),
         QStringLiteral("Help me define the role this slide plays in the story")},
        {QStringLiteral("Change the tone"), QStringLiteral("Shift the emotional color."),
         QStringLiteral("Help me change the emotional tone of this slide")},
        {QStringLiteral("Make it hit"), QStringLiteral("Increase impact and recall."),
         QStringLiteral("Help me make this slide more impactful and memorable")},
        {QStringLiteral("Move it"), QStringLiteral("Place the slide where it works best."),
         QStringLiteral("Help me decide where this slide works best")},
    };
    return requests;
}

} // namespace ovrin
