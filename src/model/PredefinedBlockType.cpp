/*
 * Holds the library of predefined story blocks as one constant table with a row per kind, and
 * answers every property by indexing that table with the enum value. Going from a name to a kind
 * works in two ways: an exact scan of the display names, or a look-up in a list of normalised keys
 * that also covers older names. Reading JSON uses the second way, so data stored under an older
 * name still resolves, while writing puts out the current display name.
 */
#include "model/PredefinedBlockType.h"

#include "model/EnumText.h"
#include "model/LegacyNames.h"

namespace ovrin {

namespace {

using K = PredefinedBlockType;
using C = StoryBlockCategory;
// Short names for the three levels, to keep each table row readable.
constexpr auto L = RhetoricValue::low;
constexpr auto M = RhetoricValue::middle;
constexpr auto H = RhetoricValue::high;

// One row of the table. Rows are filled by position, so moving a field means changing every row.
struct Kind {
    // Also the stored form, since toJson writes it. When a kind is renamed, its former name
    // belongs in olderNames so that stored data still resolves.
    const char16_t* displayName;
    C::Value category;
    // Given in this order in each row: Shock Stat's H, H, M means high ethos, high logos and
    // middle pathos.
    RhetoricValue::Value ethos, logos, pathos;
    const char16_t* iconName;
    // At most two per kind; a third needs a larger array. Slots left out are null, so Pattern
    // Break has one name followed by a null.
    const char16_t* olderNames[2];
    const char16_t* summary;
};

// In case order.
const Kind kinds[] = {
    {u"Pattern Break", C::hook, M, M, H, u"hammer.fill", {u"Flip the Script"},
     u"Break the default frame fast so the audience pays attention."},
    {u"Human Moment", C::hook, M, L, H, u"person.fill", {u"Human Spark"},
     u"Open with a lived moment that makes the topic feel human."},
    {u"Big Promise", C::hook, H, M, M, u"scroll.fill", {u"The Promise"},
     u"Tell the audience why staying with you will pay off."},
    {u"Hard Question", C::hook, M, M, H, u"questionmark", {u"Provocation"},
     u"Ask the question they cannot comfortably ignore."},
    {u"Shock Stat", C::hook, H, H, M, u"chart.bar.xaxis", {},
     u"Lead with a number that snaps attention into focus."},
    {u"Quiet Beat", C::hook, M, L, H, u"pause", {u"Pause & Hold"},
     u"Use restraint, silence, or delayed release to create tension."},
    {u"False Choice", C::stakes, M, M, H, u"arrow.left.and.right", {u"Fork in the Road"},
     u"Show the trap, tradeoff, or limiting frame the audience is stuck inside."},
    {u"Hidden Enemy", C::stakes, H, H, M, u"sunglasses.fill", {u"The Villain"},
     u"Name the real obstacle behind the visible problem."},
    {u"Shared Pain", C::stakes, M, L, H, u"person.2.fill", {u"Shared Struggle"},
     u"Surface the frustration the audience already knows."},
    {u"Real Cost", C::stakes, M, M, H, u"banknote", {u"What's at Risk"}, u"Make the cost of inaction concrete."},
    {u"Time Pressure", C::stakes, M, M, H, u"hourglass", {}, u"Explain why this matters now, not someday."},
    {u"Moral Cost", C::stakes, H, L, H, u"scalemass", {},
     u"Show the human or cultural loss beneath the practical one."},
    {u"First Truth", C::core, H, H, L, u"atom", {}, u"State the underlying principle beneath the noise."},
    {u"Proof Point", C::core, H, H, L, u"checkmark.seal", {u"Proven Path", u"Traction"},
     u"Bring evidence that the idea holds in reality."},
    {u"Clear Path", C::core, M, H, L, u"list.number", {u"Step-by-Step"},
     u"Show the sequence, framework, or method clearly."},
    {u"Deep Dive", C::core, H, H, L, u"square.3.layers.3d.down.right", {u"Deconstruct It"},
     u"Break down how something works so the audience really gets it."},
    {u"Fair Objection", C::core, H, H, M, u"figure.fencing", {u"Steel Man"},
     u"State the strongest objection honestly, then answer it."},
    {u"Reveal Moment", C::core, M, M, H, u"curtains.open", {},
     u"Bring the thing itself into view: the product, feature, idea, or hidden shape."},
    {u"Case Study", C::core, H, M, M, u"doc.text.magnifyingglass", {},
     u"Use a concrete real example to make the abstract visible."},
    {u"Failure Lesson", C::core, H, M, M, u"arrow.uturn.backward.circle", {u"Lesson from Failure"},
     u"Teach through what went wrong and what it revealed."},
    {u"Framing Metaphor", C::core, M, M, M, u"photo.artframe", {u"Metaphor"},
     u"Use one strong metaphor, image, or thought experiment to help the audience hold the idea."},
    {u"New Lens", C::turn, M, H, M, u"loupe", {}, u"Reframe the whole issue in a stronger way."},
    {u"Key Insight", C::turn, M, H, H, u"key.horizontal.fill", {u"Aha Moment"},
     u"Deliver the idea that changes interpretation."},
    {u"Bold Leap", C::turn, M, M, H, u"figure.run", {u"The Leap"}, u"Show the commitment, risk, or decisive move."},
    {u"Unexpected Ally", C::turn, M, M, M, u"figure", {},
     u"Introduce the surprising force, partner, or factor that changed things."},
    {u"Comic Beat", C::turn, L, L, H, u"face.smiling", {u"Comic Relief"},
     u"Relieve pressure so the next point lands harder."},
    {u"Direct Mirror", C::audience, M, L, H, u"person.crop.artframe", {u"Audience Mirror"},
     u"Name what the audience is thinking, fearing, resisting, or wanting."},
    {u"Inner Truth", C::audience, H, M, M, u"lock.open", {u"Insider Truth"},
     u"Say the thing insiders know but rarely say aloud."},
    {u"Direct Challenge", C::audience, M, M, H, u"hand.raised", {},
     u"Put agency or responsibility in the audience\u2019s hands."},
    {u"Join In", C::audience, L, L, H, u"person.3", {}, u"Invite visible participation."},
    {u"Pulse Check", C::audience, L, L, M, u"waveform.path.ecg", {u"Knowledge Check"},
     u"Confirm the audience is still with you."},
    {u"Full Circle", C::close, M, M, H, u"arrow.trianglehead.counterclockwise", {},
     u"Return to the opening and complete the loop."},
    {u"Future View", C::close, M, M, H, u"binoculars", {u"Future Picture"}, u"Make the better future visible."},
    {u"Next Step", C::close, M, H, M, u"arrow.right.circle", {u"Call-to-Action", u"Takeaway"},
     u"Tell them what to do, decide, or remember next."},
    {u"Final Line", C::close, M, L, H, u"music.microphone", {u"Mic Drop"},
     u"End with a distilled line that lands hard."},
    {u"Open Loop", C::close, L, M, H, u"mountain.2.fill", {u"Cliffhanger"},
     u"End with a productive unresolved question."},
    {u"Call Back", C::close, M, L, M, u"arrow.uturn.down", {},
     u"Reuse an earlier phrase, line, or image for extra force."},
};

// callBack must stay the last case: its value 36 plus 1 equals the 37 rows. This catches a missing
// or extra row but not two swapped ones, which would silently exchange the properties of two
// kinds.
static_assert(std::size(kinds) == size_t(K::callBack) + 1);

// Indexes without a bounds check, so the value must be from 0 to 36.
const Kind& kindOf(K::Value value) { return kinds[value]; }

// Per kind: its display name, then its older names in order.
const legacy::KeyTable<K>& legacyKeys()
{
    // Built on the first call and kept until the program ends, so names are normalised once and
    // the returned reference stays valid. The language makes this initialisation run once even
    // when threads race to it.
    static const legacy::KeyTable<K> table = [] {
        legacy::KeyTable<K> keys;
        for (qsizetype i = 0; i < qsizetype(std::size(kinds)); ++i) {
            const auto value = K::Value(i);
            // Keys go in kind by kind and the look-up takes the first match, so if two kinds ever
            // shared a key, the earlier kind would win, even with an older name against a display
            // name.
            keys.append({text::normalizedLegacyKey(QString::fromUtf16(kinds[i].displayName)), value});
            for (const char16_t* older : kinds[i].olderNames) {
                // Skips the empty slots: Shock Stat adds one key in total, Proof Point three.
                if (older)
                    keys.append({text::normalizedLegacyKey(QString::fromUtf16(older)), value});
            }
        }
        return keys;
    }();
    return table;
}

} // namespace

QList<PredefinedBlockType> PredefinedBlockType::allCases()
{
    // The count comes from the table, which the assertion above ties to the enum, so a new kind
    // appears here without further change.
    return enumtext::all<PredefinedBlockType, std::size(kinds)>();
}

QString PredefinedBlockType::displayName() const { return QString::fromUtf16(kindOf(m_value).displayName); }
QString PredefinedBlockType::summary() const { return QString::fromUtf16(kindOf(m_value).summary); }
QString PredefinedBlockType::iconName() const { return QString::fromUtf16(kindOf(m_value).iconName); }

Rhetoric PredefinedBlockType::rhetoric() const
{
    // A reference is enough, as the table lives as long as the program.
    const Kind& kind = kindOf(m_value);
    return Rhetoric{kind.ethos, kind.logos, kind.pathos};
}

StoryBlockCategory PredefinedBlockType::category() const { return kindOf(m_value).category; }

// Knows current display names only: "Hard Question" is found, while its older name "Provocation"
// gives nullopt.
std::optional<PredefinedBlockType> PredefinedBlockType::fromDisplayName(const QString& name)
{
    for (qsizetype i = 0; i < qsizetype(std::size(kinds)); ++i) {
        if (name == QStringView(kinds[i].displayName))
            return Value(i);
    }
    return std::nullopt;
}

// Returns nullopt for an unknown name and for one whose normalised key is empty.
std::optional<PredefinedBlockType> PredefinedBlockType::fromLegacyName(const QString& name)
{
    return legacy::lookUp<PredefinedBlockType>(legacyKeys(), name);
}

// Accepts a plain text or the older object form, where only the first key counts and its value is
// ignored. The text "Provocation" reads as hardQuestion, and storing it again writes "Hard
// Question". Anything unknown throws json::DecodingError.
PredefinedBlockType PredefinedBlockType::fromJson(const QJsonValue& value)
{
    // The first message ends in a colon and space because the unknown text is appended to it; the
    // second is used as it stands.
    return legacy::read<PredefinedBlockType>(value, fromLegacyName, "PredefinedBlockType",
                                             QStringLiteral("Unknown predefined block type: "),
                                             QStringLiteral("Unknown legacy predefined block type"));
}

} // namespace ovrin
