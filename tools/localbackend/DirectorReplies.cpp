/*
 * Answers the Director requests without any model: the text in a reply comes from the request's
 * own fields or from fixed sentences. ideaDumpReply chooses one of three answers by the request's
 * mode, contentMasterReply builds three slides and runs them through a contrast check, and
 * polisherReply plays a conversation that can take several requests. Nothing about a conversation
 * is remembered between calls, so the polisher writes its progress into the ids of its tool calls
 * and reads it back when the client echoes them. Required fields are read through the json
 * helpers, even where the value is not used, so that an incomplete request fails here as an error.
 */
#include "localbackend/DirectorReplies.h"

#include "platform/Json.h"
#include "theme/Color.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

namespace ovrin::localbackend {

namespace {

// The ids are random, so two replies to the same request differ in them and cannot be compared as
// whole texts.
QString freshId()
{
    return json::uuidText(QUuid::createUuid());
}

// The sentences of a text, trimmed, without empty ones.
QStringList sentences(const QString& text)
{
    // Splits at white space that follows a full stop, exclamation or question mark, or at line
    // breaks. The lookbehind leaves the mark on its sentence: "One. Two!" gives "One." and "Two!",
    // while "3.5" stays whole because no space follows its point.
    static const QRegularExpression boundary(QStringLiteral(R"((?<=[.!?])\s+|\n+)"));
    QStringList result;
    for (const QString& part : text.split(boundary, Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

// Folds runs of white space into single spaces and cuts at a word where that loses little. The
// limit counts the text without the three dots, so a cut result can be up to three characters
// longer than the limit.
QString shortened(const QString& text, int limit)
{
    const QString simple = text.simplified();
    if (simple.size() <= limit)
        return simple;
    QString cut = simple.left(limit);
    const qsizetype space = cut.lastIndexOf(u' ');
    // With a limit of 60, a last space at position 55 cuts there. One at position 20 is ignored,
    // since dropping 40 characters to spare one long word would leave too little.
    if (space > limit / 2)
        cut.truncate(space);
    return cut + QStringLiteral("...");
}

// The list's entry at an index, or the fallback past its end. The index must not be negative, as
// just the upper end is checked.
QString pick(const QStringList& list, int index, const QString& fallback)
{
    return index < list.size() ? list[index] : fallback;
}

// The six sections with the beats a first draft uses.
struct SectionPlan {
    // Sent to the client exactly as spelled here, capitals included.
    const char* type;
    QStringList blocks;
};

// The order here is the order of the sections in a draft. The plans hold seven blocks in total, so
// a draft uses at most the first seven ideas it is given.
const QList<SectionPlan>& arcPlan()
{
    static const QList<SectionPlan> plan{
        {"hook", {QStringLiteral("Pattern Break")}},
        // An older section name, as earlier drafts of the service wrote it.
        {"Tension", {QStringLiteral("Real Cost")}},
        {"core", {QStringLiteral("Proof Point"), QStringLiteral("Case Study")}},
        {"turn", {QStringLiteral("Key Insight")}},
        {"audience", {QStringLiteral("Direct Challenge")}},
        {"close", {QStringLiteral("Next Step")}},
    };
    return plan;
}

// The first step of the idea dump: repeats the talk back as a gist and a flow. The flow is a fixed
// sentence, and the gist is built from the title and the first sentence of the message.
QJsonObject confirmReply(const QJsonObject& request)
{
    const QString message = json::requiredString(request, QStringLiteral("userMessage"));
    const QString title = json::requiredString(request, QStringLiteral("presentationTitle"));
    const QStringList parts = sentences(message);
    // A blank title is replaced by the message's first sentence, cut at 80 characters. If the
    // message yields no sentence, pick hands back the message itself, so an empty message still
    // gets a reply.
    const QString subject = title.trimmed().isEmpty() ? shortened(pick(parts, 0, message), 80) : title.trimmed();
    return QJsonObject{
        {QStringLiteral("mode"), QStringLiteral("confirm")},
        {QStringLiteral("gist"), QStringLiteral("A talk about %1: %2").arg(subject, shortened(pick(parts, 0, message), 160))},
        {QStringLiteral("flow"),
         QStringLiteral("Open with a surprise, show what is at stake, prove the core idea with an example, "
                        "turn it into an insight, challenge the audience, and close with one next step.")},
    };
}

// Lays the confirmed gist and the sentences of the message over the blocks of arcPlan() in order,
// one idea to a block, and adds two fixed questions unless the message asks for none.
QJsonObject draftReply(const QJsonObject& request)
{
    const QString message = json::requiredString(request, QStringLiteral("userMessage"));
    const QString gist = json::requiredString(request, QStringLiteral("confirmedGist"));
    // Read for its check alone: a draft must follow a confirmed flow, but the flow's text does not
    // shape the sections.
    json::requiredString(request, QStringLiteral("confirmedFlow"));
    QStringList ideas = sentences(message);
    // The gist goes in front, so it becomes the main idea of the opening block and the sentences
    // of the message move down by one.
    if (!gist.trimmed().isEmpty())
        ideas.prepend(gist.trimmed());

    // Fresh ids come as either placeholder or as ids of the service's own.
    int idIndex = 0;
    // Cycles through three forms of id by a counter that blocks and sections share. A section's
    // blocks are built before the section itself, so the first block gets "new", the first section
    // "newID", the second section's block a UUID and that section "new" again. A client must
    // therefore replace placeholders that occur more than once in a draft.
    const auto draftId = [&idIndex] {
        const int i = idIndex++ % 3;
        return i == 0 ? QStringLiteral("new") : i == 1 ? QStringLiteral("newID") : freshId();
    };
    QJsonArray sections;
    int ideaIndex = 0;
    for (const SectionPlan& plan : arcPlan()) {
        QJsonArray blocks;
        for (const QString& type : plan.blocks) {
            // ideaIndex runs on across sections. A gist and three sentences make four ideas, which
            // fill the hook, Tension and both core blocks; the last three blocks then get the
            // fallback, such as "What the audience should take from the turn".
            const QString idea = pick(ideas, ideaIndex++, QStringLiteral("What the audience should take from the %1")
                                                               .arg(QLatin1String(plan.type).toString().toLower()));
            blocks.append(QJsonObject{
                {QStringLiteral("id"), draftId()},
                {QStringLiteral("type"), type},
                {QStringLiteral("mainIdea"), shortened(idea, 200)},
            });
        }
        sections.append(QJsonObject{
            {QStringLiteral("id"), draftId()},
            {QStringLiteral("type"), QLatin1String(plan.type)},
            {QStringLiteral("blocks"), blocks},
        });
    }
    // Compares whole words in lower case: "NoQuestions!" counts, while "no questions" is split
    // into two words and does not.
    const bool asksForNone = message.toLower().split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts)
                                 .contains(ideaDumpNoQuestionsWord());
    const QJsonArray questions = asksForNone ? QJsonArray() : QJsonArray{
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

// Returns the arc it is given with the same ids, types and order, and works the answers into one
// block. Fields of a section or block other than those copied below are dropped from the reply.
QJsonObject polishReply(const QJsonObject& request)
{
    const QJsonObject arc = json::requiredObject(request, QStringLiteral("existingArc"));
    const QJsonArray sectionsIn = json::requiredArray(arc, QStringLiteral("sections"));
    QStringList answers;
    // Just the answer text under "a" is needed. An empty list of answers is accepted and leaves
    // the arc's ideas unchanged.
    for (const QJsonValue& value : json::requiredArray(request, QStringLiteral("questionAnswers")))
        answers.append(json::requiredString(json::toObject(value, QStringLiteral("answer")), QStringLiteral("a")));

    QJsonArray sections;
    for (qsizetype s = 0; s < sectionsIn.size(); ++s) {
        const QJsonObject section = json::toObject(sectionsIn[s], QStringLiteral("section"));
        QJsonArray blocks;
        const QJsonArray blocksIn = json::requiredArray(section, QStringLiteral("blocks"));
        for (qsizetype b = 0; b < blocksIn.size(); ++b) {
            const QJsonObject block = json::toObject(blocksIn[b], QStringLiteral("block"));
            // With the idea "Sign up" and the answers "Today" and "By phone", the first block of
            // the last section becomes "Sign up (Today; By phone)". A last section without blocks
            // takes no answers.
            QString idea = json::requiredString(block, QStringLiteral("mainIdea"));
            // The answers sharpen the closing beats.
            if (s == sectionsIn.size() - 1 && b == 0 && !answers.isEmpty())
                idea = QStringLiteral("%1 (%2)").arg(idea, answers.join(QStringLiteral("; ")));
            // The ids are passed through rather than made anew, so the client can match the
            // polished blocks with the ones it sent.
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

// A slide block with a fresh id. No colour is set, so the theme's colour for the type applies
// until a caller inserts an overrideColor.
QJsonObject textBlock(const QString& type, const QString& content,
                      const QString& alignment = QStringLiteral("leading"))
{
    return QJsonObject{
        {QStringLiteral("id"), freshId()},
        {QStringLiteral("type"), type},
        {QStringLiteral("contentAlignment"), alignment},
        {QStringLiteral("content"), content},
    };
}

// The colours of the presentation's theme as the request carries them, resolved as the
// renderer resolves a slide's: an unreadable or missing text colour is black on the standard
// scheme and white on the alternative one.
class ThemeColours {
public:
    // The colours are parsed once, up front. A theme without styles gets an empty object, which
    // makes text() fall back to black or white for each type.
    explicit ThemeColours(const QJsonObject& theme)
        : m_background(parse(json::optionalString(theme, QStringLiteral("background"))))
        , m_altBackground(parse(json::optionalString(theme, QStringLiteral("altBackground"))))
        , m_styles(json::optionalObject(theme, QStringLiteral("styles")).value_or(QJsonObject()))
    {
    }

    // May be invalid, when the theme's text was missing or not readable as a colour; there is no
    // fallback here as there is for text().
    QColor background(bool alternative) const { return alternative ? m_altBackground : m_background; }

    QColor text(const QString& type, bool alternative) const
    {
        // A type the theme does not style gives an empty object, then an empty colour text, then
        // an invalid colour, so a missing style and an unreadable one end in the same fallback.
        const QJsonObject style = m_styles.value(type).toObject();
        const QColor colour = parse(style.value(alternative ? QStringLiteral("altColor") : QStringLiteral("color")).toString());
        if (colour.isValid())
            return colour;
        return alternative ? QColor(Qt::white) : QColor(Qt::black);
    }

    // A colour text as the service writes it, with or without "#"; invalid when unreadable.
    static QColor parse(const std::optional<QString>& text)
    {
        if (!text)
            return QColor();
        // Takes off one leading "#" so that both spellings meet the same check for six hexadecimal
        // digits. Short forms such as "#FFF" and colour names are turned down, although QColor
        // itself would read them.
        const QString hex = text->startsWith(u'#') ? text->mid(1) : *text;
        static const QRegularExpression sixDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
        return sixDigits.match(hex).hasMatch() ? QColor(QStringLiteral("#") + hex) : QColor();
    }

private:
    QColor m_background;
    QColor m_altBackground;
    QJsonObject m_styles;
};

// Text a reader can read on its background (WCAG AA for normal text).
constexpr double readableContrast = 4.5;

// The first of the colour texts that reads against the other colour (a background, or the
// text a background is chosen for), else the one that reads best.
QString readableOn(const QColor& other, const QStringList& candidates)
{
    // The list must not be empty. Starting from its first entry means a result exists even if no
    // ratio rises above zero.
    QString best = candidates.first();
    double bestRatio = 0;
    for (const QString& candidate : candidates) {
        const double ratio = Color::contrastRatio(ThemeColours::parse(candidate), other);
        // The order of the candidates is a preference: the first that reaches the limit wins, even
        // if a later one has more contrast. The text is returned as it was written, with or
        // without "#".
        if (ratio >= readableContrast)
            return candidate;
        if (ratio > bestRatio) {
            best = candidate;
            bestRatio = ratio;
        }
    }
    return best;
}

// A dark and a light text colour, then black and white, one of which reads on any background.
const QStringList& textColours()
{
    // Black and white come last, for mid-tone backgrounds. By the WCAG formula, at a relative
    // luminance of 0.18 the dark colour reaches about 3.2 and the light one about 4.0, both under
    // 4.5, while black reaches 4.6 and is taken.
    static const QStringList colours{QStringLiteral("#1A2B3C"), QStringLiteral("#F4F1EA"), QStringLiteral("#000000"),
                                     QStringLiteral("#FFFFFF")};
    return colours;
}

// Every text the slide shows keeps readable on the slide's background: a block whose colour
// (its own or the theme's) would not read takes a dark or a light colour of its own, as a
// careful designer would.
QJsonObject keptReadable(QJsonObject slide, const ThemeColours& theme)
{
    // A slide that leaves the scheme unsaid counts as one on the standard scheme.
    const bool alternative = slide.value(QStringLiteral("usesAltScheme")).toBool(false);
    const QColor own = ThemeColours::parse(json::optionalString(slide, QStringLiteral("overrideBackgroundColor")));
    // The slide's own background goes before the theme's. An override that cannot be parsed is
    // treated as if it were absent.
    const QColor background = own.isValid() ? own : theme.background(alternative);
    QJsonArray blocks = slide.value(QStringLiteral("blocks")).toArray();
    for (QJsonValueRef value : blocks) {
        QJsonObject block = value.toObject();
        const QString type = block.value(QStringLiteral("type")).toString();
        // Presenter notes are not shown on the slide, so its background puts no demand on their
        // colour.
        if (type == u"presenterNotes")
            continue;
        const QColor set = ThemeColours::parse(json::optionalString(block, QStringLiteral("overrideColor")));
        // The same order as for the background: the block's own colour, else the theme's for its
        // type and scheme.
        const QColor colour = set.isValid() ? set : theme.text(type, alternative);
        if (Color::contrastRatio(colour, background) >= readableContrast)
            continue;
        // Replaces an override that does not read, or adds one where the theme's colour was in
        // use.
        block.insert(QStringLiteral("overrideColor"), readableOn(background, textColours()));
        // block is a copy, so the change has to be assigned back through the reference to reach
        // the array.
        value = block;
    }
    // The array was copied out of the slide as well, so without this insert the new colours would
    // be lost.
    slide.insert(QStringLiteral("blocks"), blocks);
    return slide;
}

// A heading made of the first words of a text.
QString headline(const QString& text)
{
    // Falls back to the whole text when it holds no sentence, for example when it is blank.
    QString first = sentences(text).value(0, text).simplified();
    // A heading carries no full stop, and the loop takes a trailing "..." off as well. Exclamation
    // and question marks stay.
    while (first.endsWith(u'.'))
        first.chop(1);
    return shortened(first, 60);
}

} // namespace

// Checks the fields that the three modes share before it looks at the mode, so a request without
// an audience fails in the same way in each. The modes then check their own fields.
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
    // Mode names must match exactly; "Draft" with a capital ends here too.
    throw Error(QStringLiteral("Unknown mode: ") + mode);
}

// Makes three slides for one story block and returns them under that block's id, by which the
// client can tell where they belong.
QJsonObject contentMasterReply(const QJsonObject& request)
{
    const QJsonObject block = json::requiredObject(request, QStringLiteral("storyBlock"));
    const QString id = json::requiredString(block, QStringLiteral("id"));
    const QString type = json::requiredString(block, QStringLiteral("type"));
    const QString role = json::requiredString(block, QStringLiteral("narrativeRole"));
    const QString mainIdea = json::requiredString(block, QStringLiteral("mainIdea"));
    const ThemeColours theme(json::requiredObject(request, QStringLiteral("theme")));
    json::requiredObject(request, QStringLiteral("settings"));

    // A block without a main idea still gets a heading and a quote, made from its type.
    const QString idea = mainIdea.trimmed().isEmpty() ? type : mainIdea;
    // Between them the three slides use every text style, alignment and arrangement, colours
    // written with and without "#", and the alternative scheme on, off and unsaid. The colours
    // are chosen for the theme, so every text reads on its slide.
    QJsonObject heading = textBlock(QStringLiteral("h1"), headline(idea));
    // Matches the first slide's standard scheme below. The colour must be set before the heading
    // goes into firstBlocks, because the array takes a copy.
    heading.insert(QStringLiteral("overrideColor"), readableOn(theme.background(false), textColours()));
    QJsonArray firstBlocks{heading};
    // A blank role leaves the body out, so the first slide then holds a heading and its notes.
    if (!role.trimmed().isEmpty())
        firstBlocks.append(textBlock(QStringLiteral("body"), role.simplified(), QStringLiteral("center")));
    firstBlocks.append(textBlock(QStringLiteral("presenterNotes"),
                                 QStringLiteral("Open the %1 beat: say it in one breath, then pause.").arg(type)));
    // The second slide stands on a background of its own that the alternative scheme's
    // heading reads on, its quote in a colour written without "#".
    const QString secondBackground =
        readableOn(theme.text(QStringLiteral("h2"), true), {QStringLiteral("#F4F1EA"), QStringLiteral("#1B1F2A")});
    QJsonObject quote = textBlock(QStringLiteral("quote"), shortened(idea, 160), QStringLiteral("trailing"));
    // Judged against the second slide's own background, not the theme's. parse() accepts these
    // candidates without "#", and the chosen one goes out in that spelling.
    quote.insert(QStringLiteral("overrideColor"),
                 readableOn(ThemeColours::parse(secondBackground), {QStringLiteral("3C2B1A"), QStringLiteral("EDE6D6")}));
    const QJsonArray secondBlocks{
        textBlock(QStringLiteral("h2"), QStringLiteral("Why it matters")),
        quote,
    };
    const QJsonArray thirdBlocks{
        textBlock(QStringLiteral("h3"), QStringLiteral("What to remember"), QStringLiteral("center")),
        textBlock(QStringLiteral("body"), QStringLiteral("One line the audience can repeat tomorrow.")),
    };
    // The third slide has no usesAltScheme at all, so a client has to supply the default, and
    // keptReadable reads it as false.
    QJsonArray slides{
        QJsonObject{{QStringLiteral("id"), freshId()},
                    {QStringLiteral("contentArrangement"), QStringLiteral("center")},
                    {QStringLiteral("usesAltScheme"), false},
                    {QStringLiteral("blocks"), firstBlocks}},
        QJsonObject{{QStringLiteral("id"), freshId()},
                    {QStringLiteral("contentArrangement"), QStringLiteral("top")},
                    {QStringLiteral("usesAltScheme"), true},
                    {QStringLiteral("overrideBackgroundColor"), secondBackground},
                    {QStringLiteral("blocks"), secondBlocks}},
        QJsonObject{{QStringLiteral("id"), freshId()},
                    {QStringLiteral("contentArrangement"), QStringLiteral("bottom")},
                    {QStringLiteral("blocks"), thirdBlocks}},
    };
    // The last word on contrast. It covers texts that were given no colour above, such as the body
    // texts, and leaves a colour alone that already reaches the limit.
    for (QJsonValueRef slide : slides)
        slide = keptReadable(slide.toObject(), theme);
    return QJsonObject{{QStringLiteral("storyBlockId"), id}, {QStringLiteral("slides"), slides}};
}

// Must be lower-case letters without a space, since draftReply looks it up among the lower-cased
// words of the message.
QString ideaDumpNoQuestionsWord()
{
    return QStringLiteral("noquestions");
}

// Each pair is a word and its meaning. plannedWords uses the first part alone; what a word does is
// decided by the comparisons in polisherActions and polisherReply, so a new entry needs a branch
// there to have an effect.
const QList<QPair<QString, QString>>& polisherPromptWords()
{
    // The words must be plain lower-case letters: a prompt is split at everything else, and callId
    // uses "+" and "." as separators around them.
    static const QList<QPair<QString, QString>> words{
        {QStringLiteral("context"), QStringLiteral("two rounds of context tool calls (with and then without slide "
                                                   "indices) before the reply")},
        {QStringLiteral("mystery"), QStringLiteral("the first round also calls a tool the application does not know")},
        {QStringLiteral("remove"), QStringLiteral("remove the selected slide's last text block")},
        {QStringLiteral("reorder"), QStringLiteral("move the selected slide's first block to the end")},
        {QStringLiteral("expand"), QStringLiteral("add a slide after the selected one")},
        {QStringLiteral("delete"), QStringLiteral("delete the selected slide")},
        {QStringLiteral("shuffle"), QStringLiteral("move the selected slide to the front of its story block")},
        {QStringLiteral("auto"), QStringLiteral("apply the edits at once instead of asking")},
    };
    return words;
}

namespace {

// The prompt words of polisherPromptWords() that a text holds, as whole words in any case.
QStringList plannedWords(const QString& prompt)
{
    // Whole words are compared, so "removed" does not count as "remove" and "automatic" does not
    // count as "auto".
    static const QRegularExpression nonLetters(QStringLiteral("[^a-z]+"));
    const QStringList said = prompt.toLower().split(nonLetters, Qt::SkipEmptyParts);
    QStringList words;
    // Walking the table instead of the prompt gives the words in the table's order, each at most
    // once, however often or in which order the user wrote them.
    for (const auto& [word, meaning] : polisherPromptWords()) {
        if (said.contains(word))
            words.append(word);
    }
    return words;
}

// A follow-up carries no prompt, so a tool call's id carries the round and the words of the
// turn: "call.<round>.<word+word>.<uuid>". The answers echo it back.
QString callId(int round, const QStringList& words)
{
    // For round 1 and the words context and expand this gives "call.1.context+expand." and a UUID.
    // Round and words stand before the UUID, so polisherReply can read them by position. The UUID
    // keeps apart two calls of the same round.
    return QStringLiteral("call.%1.%2.%3").arg(round).arg(words.join(u'+'), freshId());
}

// The arguments are a string holding JSON text, not a nested object, so the client has to parse
// them a second time.
QJsonObject toolCall(const QString& id, const QString& name, const QString& arguments)
{
    return QJsonObject{{QStringLiteral("callId"), id}, {QStringLiteral("name"), name},
                       {QStringLiteral("arguments"), arguments}};
}

// Turns the words of the prompt into edits of one slide. Several words give several actions, in
// the fixed order of the branches below and not in the order of the prompt.
QJsonArray polisherActions(const QStringList& words, const QJsonObject& slide, const QJsonObject& storyBlock)
{
    const QString slideId = json::requiredString(slide, QStringLiteral("slideId"));
    QList<QJsonObject> blocks;
    QJsonObject heading;
    QJsonObject lastText;
    // Checks each block's id and type up front, so the branches below can take the id with a plain
    // value().
    for (const QJsonValue& value : json::requiredArray(slide, QStringLiteral("blocks"))) {
        const QJsonObject block = json::toObject(value, QStringLiteral("block"));
        json::requiredString(block, QStringLiteral("blockId"));
        blocks.append(block);
        const QString type = json::requiredString(block, QStringLiteral("type"));
        // A block without content still counts in blocks, so it can be moved or serve as an
        // anchor, but it is neither rewritten nor removed as text.
        if (!json::optionalString(block, QStringLiteral("content")))
            continue;
        // Ends up as the last block with content, which may be the presenter notes. The heading
        // below is the first such block that is not notes, whatever its type.
        lastText = block;
        if (heading.isEmpty() && type != u"presenterNotes")
            heading = block;
    }
    // The two fields that edits of this slide share; the branches add what is particular to
    // theirs.
    const auto action = [&](const char* type) {
        return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("slideId"), slideId}};
    };

    QJsonArray actions;
    if (words.contains(u"remove") && !lastText.isEmpty()) {
        QJsonObject remove = action("removeTextBlock");
        remove.insert(QStringLiteral("blockId"), lastText.value(QStringLiteral("blockId")));
        actions.append(remove);
    }
    if (words.contains(u"reorder") && !blocks.isEmpty()) {
        QJsonObject move = action("moveTextBlock");
        move.insert(QStringLiteral("blockId"), blocks.first().value(QStringLiteral("blockId")));
        // Indices start at 0, so on a slide with three blocks the first one goes to 2.
        move.insert(QStringLiteral("toIndex"), blocks.size() - 1);
        actions.append(move);
    }
    if (words.contains(u"expand")) {
        // The new slide carries no id of its own, while its two blocks have fresh ones from
        // textBlock. Its place is given by the id of the slide before it.
        actions.append(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("addSlide")},
            {QStringLiteral("storyBlockId"), json::requiredString(storyBlock, QStringLiteral("id"))},
            {QStringLiteral("insertAfterSlideId"), slideId},
            {QStringLiteral("slide"),
             QJsonObject{{QStringLiteral("contentArrangement"), QStringLiteral("center")},
                         {QStringLiteral("blocks"),
                          QJsonArray{textBlock(QStringLiteral("h2"), QStringLiteral("What this means for you")),
                                     textBlock(QStringLiteral("body"), QStringLiteral("One example, told in a breath."))}}}},
        });
    }
    if (words.contains(u"delete"))
        actions.append(action("removeSlide"));
    if (words.contains(u"shuffle")) {
        QJsonObject move = action("moveSlide");
        move.insert(QStringLiteral("targetStoryBlockId"), json::requiredString(storyBlock, QStringLiteral("id")));
        // Index 0 within the same story block, which is the front.
        move.insert(QStringLiteral("targetIndex"), 0);
        actions.append(move);
    }
    // Decides by the actions made, not by the words said. A prompt with just "auto" or "context"
    // makes none, nor does "remove" on a slide without text, and such prompts get the default edit
    // below.
    if (!actions.isEmpty())
        return actions;

    // Asked for nothing in particular: tighten the main line and add a delivery note.
    if (!heading.isEmpty()) {
        // "we ship today." becomes "We ship today". A text of nothing but full stops ends up
        // empty, which is why its first letter is touched only after a check.
        QString text = json::requiredString(heading, QStringLiteral("content")).simplified();
        while (text.endsWith(u'.'))
            text.chop(1);
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        QJsonObject update = action("updateTextBlock");
        update.insert(QStringLiteral("blockId"), heading.value(QStringLiteral("blockId")));
        update.insert(QStringLiteral("newContent"), shortened(text, 80));
        actions.append(update);
    }
    QJsonObject note = action("createTextBlock");
    note.insert(QStringLiteral("content"), QStringLiteral("Pause after this slide and look at the room."));
    note.insert(QStringLiteral("blockType"), QStringLiteral("presenterNotes"));
    note.insert(QStringLiteral("alignment"), QStringLiteral("leading"));
    // Puts the note behind the last block. On a slide without blocks there is nothing to name, so
    // the field is left out.
    if (!blocks.isEmpty())
        note.insert(QStringLiteral("insertAfterBlockId"), blocks.last().value(QStringLiteral("blockId")));
    actions.append(note);
    return actions;
}

} // namespace

// Answers one request of a conversation. A prompt that asks for context gets tool calls for two
// rounds and the edits on the third request; other prompts get the edits at once.
QJsonObject polisherReply(const QJsonObject& request)
{
    const QJsonObject navigation = json::requiredObject(request, QStringLiteral("navigation"));
    const qint64 current = json::requiredInt(navigation, QStringLiteral("currentSlideIndex"));
    const QJsonArray window = json::requiredArray(request, QStringLiteral("slidesWindow"));
    const QJsonObject storyBlock = json::requiredObject(request, QStringLiteral("storyBlockContext"));
    const QString prompt = json::requiredString(request, QStringLiteral("prompt"));
    // Whether the field is there at all tells a follow-up from a first request; an empty list is
    // still a follow-up.
    const auto outputs = json::optionalArray(request, QStringLiteral("toolOutputs"));
    // An id the client sends is given back, so the conversation keeps it; the first reply hands
    // out a new one.
    const QString conversationId =
        json::optionalString(request, QStringLiteral("conversationId")).value_or(freshId());

    // The round and words of the turn: from the prompt of a user's text, from the echoed call
    // id of a follow-up.
    int round = 0;
    QStringList words = plannedWords(prompt);
    if (outputs && !outputs->isEmpty()) {
        // The first output is enough, even when round 1 made two calls, because the calls of a
        // round carry the same round and words.
        const QString echoed =
            json::requiredString(json::toObject(outputs->first(), QStringLiteral("toolOutput")), QStringLiteral("call_id"));
        // "call.1.context+expand.<uuid>" splits into round 1 and the words context and expand. An
        // id of another shape gives round 0 or no words instead of an error, and the turn then
        // ends with edits.
        const QStringList parts = echoed.split(u'.');
        round = parts.value(1).toInt();
        words = parts.value(2).split(u'+', Qt::SkipEmptyParts);
    }

    QJsonObject reply{{QStringLiteral("conversationId"), conversationId}};
    const bool wantsContext = words.contains(u"context") || words.contains(u"mystery");
    if (wantsContext && !outputs) {
        QJsonArray calls;
        // The unknown tool comes before the known one, so a client that gives up at the first
        // unknown name would miss the call it can answer.
        if (words.contains(u"mystery"))
            calls.append(toolCall(callId(1, words), QStringLiteral("lookUpWeather"), QStringLiteral("{}")));
        calls.append(toolCall(callId(1, words), QStringLiteral("requestPresentationContext"),
                              QStringLiteral(R"({"slideIndices":[0,1,2],"reason":"overview"})")));
        reply.insert(QStringLiteral("requiresAction"), true);
        reply.insert(QStringLiteral("toolCalls"), calls);
        return reply;
    }
    // The outputs of round 1 lead to one more call, this time without slideIndices. Its id says
    // round 2, so the next follow-up passes this branch and gets the edits.
    if (wantsContext && round == 1) {
        reply.insert(QStringLiteral("requiresAction"), true);
        reply.insert(QStringLiteral("toolCalls"),
                     QJsonArray{toolCall(callId(2, words), QStringLiteral("requestPresentationContext"),
                                         QStringLiteral(R"({"reason":"the opening"})"))});
        return reply;
    }
    reply.insert(QStringLiteral("requiresAction"), false);

    // The selected slide, else the first of the window.
    QJsonObject slide;
    // The first slide is taken because none is held yet, and a later one replaces it if its index
    // matches. With the indices 3, 4 and 5 and a current index of 4 the second is kept; with a
    // current index of 9 the first is.
    for (const QJsonValue& value : window) {
        const QJsonObject candidate = json::toObject(value, QStringLiteral("slide"));
        if (slide.isEmpty() || json::requiredInt(candidate, QStringLiteral("index")) == current)
            slide = candidate;
    }
    // An empty window is a normal case, answered with a message and no actionGroups.
    if (slide.isEmpty()) {
        reply.insert(QStringLiteral("message"),
                     QStringLiteral("There are no slides yet. Generate a story block's slides first, then ask me again."));
        return reply;
    }

    const QString opening = outputs ? QStringLiteral("Thanks, I looked at the slides around this one. ")
                                    : QString();
    reply.insert(QStringLiteral("message"), opening + QStringLiteral("Here is what I would change on this slide."));
    // Edits come as one group. autoApply tells the client whether to carry them out without
    // asking, and it is true when the words include "auto".
    reply.insert(QStringLiteral("actionGroups"),
                 QJsonArray{QJsonObject{{QStringLiteral("autoApply"), words.contains(u"auto")},
                                        {QStringLiteral("actions"), polisherActions(words, slide, storyBlock)}}});
    return reply;
}

} // namespace ovrin::localbackend
