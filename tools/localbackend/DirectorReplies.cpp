#include "localbackend/DirectorReplies.h"

#include "platform/Json.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

namespace ovrin::localbackend {

namespace {

QString freshId()
{
    return json::uuidText(QUuid::createUuid());
}

// The sentences of a text, trimmed, without empty ones.
QStringList sentences(const QString& text)
{
    static const QRegularExpression boundary(QStringLiteral(R"((?<=[.!?])\s+|\n+)"));
    QStringList result;
    for (const QString& part : text.split(boundary, Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QString shortened(const QString& text, int limit)
{
    const QString simple = text.simplified();
    if (simple.size() <= limit)
        return simple;
    QString cut = simple.left(limit);
    const qsizetype space = cut.lastIndexOf(u' ');
    if (space > limit / 2)
        cut.truncate(space);
    return cut + QStringLiteral("...");
}

QString pick(const QStringList& list, int index, const QString& fallback)
{
    return index < list.size() ? list[index] : fallback;
}

// The six sections with the beats a first draft uses.
struct SectionPlan {
    const char* type;
    QStringList blocks;
};

const QList<SectionPlan>& arcPlan()
{
    static const QList<SectionPlan> plan{
        {"hook", {QStringLiteral("Pattern Break")}},
        {"stakes", {QStringLiteral("Real Cost")}},
        {"core", {QStringLiteral("Proof Point"), QStringLiteral("Case Study")}},
        {"turn", {QStringLiteral("Key Insight")}},
        {"audience", {QStringLiteral("Direct Challenge")}},
        {"close", {QStringLiteral("Next Step")}},
    };
    return plan;
}

QJsonObject confirmReply(const QJsonObject& request)
{
    const QString message = json::requiredString(request, QStringLiteral("userMessage"));
    const QString title = json::requiredString(request, QStringLiteral("presentationTitle"));
    const QStringList parts = sentences(message);
    const QString subject = title.trimmed().isEmpty() ? shortened(pick(parts, 0, message), 80) : title.trimmed();
    return QJsonObject{
        {QStringLiteral("mode"), QStringLiteral("confirm")},
        {QStringLiteral("gist"), QStringLiteral("A talk about %1: %2").arg(subject, shortened(pick(parts, 0, message), 160))},
        {QStringLiteral("flow"),
         QStringLiteral("Open with a surprise, show what is at stake, prove the core idea with an example, "
                        "turn it into an insight, challenge the audience, and close with one next step.")},
    };
}

QJsonObject draftReply(const QJsonObject& request)
{
    const QString message = json::requiredString(request, QStringLiteral("userMessage"));
    const QString gist = json::requiredString(request, QStringLiteral("confirmedGist"));
    json::requiredString(request, QStringLiteral("confirmedFlow"));
    QStringList ideas = sentences(message);
    if (!gist.trimmed().isEmpty())
        ideas.prepend(gist.trimmed());

    QJsonArray sections;
    int ideaIndex = 0;
    for (const SectionPlan& plan : arcPlan()) {
        QJsonArray blocks;
        for (const QString& type : plan.blocks) {
            const QString idea = pick(ideas, ideaIndex++, QStringLiteral("What the audience should take from the %1")
                                                               .arg(QLatin1String(plan.type)));
            blocks.append(QJsonObject{
                {QStringLiteral("id"), QStringLiteral("new")},
                {QStringLiteral("type"), type},
                {QStringLiteral("mainIdea"), shortened(idea, 200)},
            });
        }
        sections.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("new")},
            {QStringLiteral("type"), QLatin1String(plan.type)},
            {QStringLiteral("blocks"), blocks},
        });
    }
    const QJsonArray questions{
        QJsonObject{{QStringLiteral("question"), QStringLiteral("What should the audience do after the talk?")},
                    {QStringLiteral("options"), QJsonArray{QStringLiteral("Try it this week"),
                                                           QStringLiteral("Tell their team"),
                                                           QStringLiteral("Sign up")}}},
        QJsonObject{{QStringLiteral("question"), QStringLiteral("Which example will they remember?")},
                    {QStringLiteral("options"), QJsonArray{QStringLiteral("A personal story"),
                                                           QStringLiteral("A customer case")}}},
    };
    return QJsonObject{
        {QStringLiteral("mode"), QStringLiteral("draft")},
        {QStringLiteral("sections"), sections},
        {QStringLiteral("questions"), questions},
    };
}

QJsonObject polishReply(const QJsonObject& request)
{
    const QJsonObject arc = json::requiredObject(request, QStringLiteral("existingArc"));
    const QJsonArray sectionsIn = json::requiredArray(arc, QStringLiteral("sections"));
    QStringList answers;
    for (const QJsonValue& value : json::requiredArray(request, QStringLiteral("questionAnswers")))
        answers.append(json::requiredString(json::toObject(value, QStringLiteral("answer")), QStringLiteral("a")));

    QJsonArray sections;
    for (qsizetype s = 0; s < sectionsIn.size(); ++s) {
        const QJsonObject section = json::toObject(sectionsIn[s], QStringLiteral("section"));
        QJsonArray blocks;
        const QJsonArray blocksIn = json::requiredArray(section, QStringLiteral("blocks"));
        for (qsizetype b = 0; b < blocksIn.size(); ++b) {
            const QJsonObject block = json::toObject(blocksIn[b], QStringLiteral("block"));
            QString idea = json::requiredString(block, QStringLiteral("mainIdea"));
            // The answers sharpen the closing beats.
            if (s == sectionsIn.size() - 1 && b == 0 && !answers.isEmpty())
                idea = QStringLiteral("%1 (%2)").arg(idea, answers.join(QStringLiteral("; ")));
            blocks.append(QJsonObject{
                {QStringLiteral("id"), json::requiredString(block, QStringLiteral("id"))},
                {QStringLiteral("type"), json::requiredString(block, QStringLiteral("type"))},
                {QStringLiteral("mainIdea"), idea},
            });
        }
        sections.append(QJsonObject{
            {QStringLiteral("id"), json::requiredString(section, QStringLiteral("id"))},
            {QStringLiteral("type"), json::requiredString(section, QStringLiteral("type"))},
            {QStringLiteral("blocks"), blocks},
        });
    }
    return QJsonObject{{QStringLiteral("mode"), QStringLiteral("polish")}, {QStringLiteral("sections"), sections}};
}

QJsonObject textBlock(const QString& type, const QString& content)
{
    return QJsonObject{
        {QStringLiteral("id"), freshId()},
        {QStringLiteral("type"), type},
        {QStringLiteral("contentAlignment"), QStringLiteral("leading")},
        {QStringLiteral("content"), content},
    };
}

// A heading made of the first words of a text.
QString headline(const QString& text)
{
    QString first = sentences(text).value(0, text).simplified();
    while (first.endsWith(u'.'))
        first.chop(1);
    return shortened(first, 60);
}

} // namespace

QJsonObject ideaDumpReply(const QJsonObject& request)
{
    const QString mode = json::requiredString(request, QStringLiteral("mode"));
    json::requiredObject(request, QStringLiteral("audience"));
    json::requiredArray(request, QStringLiteral("purpose"));
    json::requiredString(request, QStringLiteral("duration"));
    if (mode == u"confirm")
        return confirmReply(request);
    if (mode == u"draft")
        return draftReply(request);
    if (mode == u"polish")
        return polishReply(request);
    throw Error(QStringLiteral("Unknown mode: ") + mode);
}

QJsonObject contentMasterReply(const QJsonObject& request)
{
    const QJsonObject block = json::requiredObject(request, QStringLiteral("storyBlock"));
    const QString id = json::requiredString(block, QStringLiteral("id"));
    const QString type = json::requiredString(block, QStringLiteral("type"));
    const QString role = json::requiredString(block, QStringLiteral("narrativeRole"));
    const QString mainIdea = json::requiredString(block, QStringLiteral("mainIdea"));
    json::requiredObject(request, QStringLiteral("theme"));
    json::requiredObject(request, QStringLiteral("settings"));

    const QString idea = mainIdea.trimmed().isEmpty() ? type : mainIdea;
    QJsonArray firstBlocks{textBlock(QStringLiteral("h1"), headline(idea))};
    if (!role.trimmed().isEmpty())
        firstBlocks.append(textBlock(QStringLiteral("body"), role.simplified()));
    firstBlocks.append(textBlock(QStringLiteral("presenterNotes"),
                                 QStringLiteral("Open the %1 beat: say it in one breath, then pause.").arg(type)));
    const QJsonArray secondBlocks{
        textBlock(QStringLiteral("h2"), QStringLiteral("Why it matters")),
        textBlock(QStringLiteral("quote"), shortened(idea, 160)),
    };
    const QJsonArray slides{
        QJsonObject{{QStringLiteral("id"), freshId()},
                    {QStringLiteral("contentArrangement"), QStringLiteral("center")},
                    {QStringLiteral("usesAltScheme"), false},
                    {QStringLiteral("blocks"), firstBlocks}},
        QJsonObject{{QStringLiteral("id"), freshId()},
                    {QStringLiteral("contentArrangement"), QStringLiteral("top")},
                    {QStringLiteral("usesAltScheme"), true},
                    {QStringLiteral("blocks"), secondBlocks}},
    };
    return QJsonObject{{QStringLiteral("storyBlockId"), id}, {QStringLiteral("slides"), slides}};
}

QJsonObject polisherReply(const QJsonObject& request)
{
    const QJsonObject navigation = json::requiredObject(request, QStringLiteral("navigation"));
    const qint64 current = json::requiredInt(navigation, QStringLiteral("currentSlideIndex"));
    const QJsonArray window = json::requiredArray(request, QStringLiteral("slidesWindow"));
    const QString prompt = json::requiredString(request, QStringLiteral("prompt"));
    const auto outputs = json::optionalArray(request, QStringLiteral("toolOutputs"));
    const QString conversationId =
        json::optionalString(request, QStringLiteral("conversationId")).value_or(freshId());

    QJsonObject reply{{QStringLiteral("conversationId"), conversationId}};

    // A user who asks about the wider presentation first gets a request for more slides.
    if (!outputs && prompt.contains(QStringLiteral("context"), Qt::CaseInsensitive)) {
        reply.insert(QStringLiteral("requiresAction"), true);
        reply.insert(QStringLiteral("toolCalls"),
                     QJsonArray{QJsonObject{
                         {QStringLiteral("callId"), QStringLiteral("call_") + freshId()},
                         {QStringLiteral("name"), QStringLiteral("requestPresentationContext")},
                         {QStringLiteral("arguments"), QStringLiteral(R"({"slideIndices":[0,1,2],"reason":"overview"})")},
                     }});
        return reply;
    }
    reply.insert(QStringLiteral("requiresAction"), false);

    // The selected slide, else the first of the window.
    QJsonObject slide;
    for (const QJsonValue& value : window) {
        const QJsonObject candidate = json::toObject(value, QStringLiteral("slide"));
        if (slide.isEmpty() || json::requiredInt(candidate, QStringLiteral("index")) == current)
            slide = candidate;
    }
    if (slide.isEmpty()) {
        reply.insert(QStringLiteral("message"),
                     QStringLiteral("There are no slides yet. Generate a story block's slides first, then ask me again."));
        return reply;
    }

    const QString slideId = json::requiredString(slide, QStringLiteral("slideId"));
    QJsonObject heading;
    QString lastBlockId;
    for (const QJsonValue& value : json::requiredArray(slide, QStringLiteral("blocks"))) {
        const QJsonObject block = json::toObject(value, QStringLiteral("block"));
        lastBlockId = json::requiredString(block, QStringLiteral("blockId"));
        const QString type = json::requiredString(block, QStringLiteral("type"));
        if (heading.isEmpty() && json::optionalString(block, QStringLiteral("content")) && type != u"presenterNotes")
            heading = block;
    }

    QJsonArray actions;
    if (!heading.isEmpty()) {
        QString text = json::requiredString(heading, QStringLiteral("content")).simplified();
        while (text.endsWith(u'.'))
            text.chop(1);
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        actions.append(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("updateTextBlock")},
            {QStringLiteral("slideId"), slideId},
            {QStringLiteral("blockId"), json::requiredString(heading, QStringLiteral("blockId"))},
            {QStringLiteral("newContent"), shortened(text, 80)},
        });
    }
    QJsonObject note{
        {QStringLiteral("type"), QStringLiteral("createTextBlock")},
        {QStringLiteral("slideId"), slideId},
        {QStringLiteral("content"), QStringLiteral("Pause after this slide and look at the room.")},
        {QStringLiteral("blockType"), QStringLiteral("presenterNotes")},
        {QStringLiteral("alignment"), QStringLiteral("leading")},
    };
    if (!lastBlockId.isEmpty())
        note.insert(QStringLiteral("insertAfterBlockId"), lastBlockId);
    actions.append(note);

    const QString opening = outputs ? QStringLiteral("Thanks, I looked at the slides around this one. ")
                                    : QString();
    reply.insert(QStringLiteral("message"),
                 opening + QStringLiteral("I tightened the slide's main line and added a delivery note."));
    reply.insert(QStringLiteral("actionGroups"),
                 QJsonArray{QJsonObject{{QStringLiteral("autoApply"), false}, {QStringLiteral("actions"), actions}}});
    return reply;
}

} // namespace ovrin::localbackend
