/*
 * Keeps four editable story texts and a list of complete stories built from them. The texts start
 * as the built-in ones, while the list stays empty until it is loaded or set. Loading copies the
 * current texts into new story records and passes them through the list setter, so loading and
 * setting share one comparison and one signal. Changing a text does not touch stories already
 * built; they show it only after another load.
 */
#include "launcher/ResourcesViewModel.h"

#include "theme/Color.h"

namespace ovrin {

namespace {

// The four stories, our own writing.
const QString builtInStory1Text = QStringLiteral(
        u"Icarus didn’t just fall. Before the fall there was the climb: warm wax softening on his shoulders, feathers catching the wind, the whole island shrinking into a green coin below him."
        u" \n\n"
        u"His father had warned him. “Not too low, or the sea will soak your wings. Not too high, or the sun will melt them.” Sensible advice for a careful flight."
        u" \n\n"
        u"But Icarus had spent his whole life behind stone walls. Once he felt the open sky hold him, he wanted to know how far it went, and he kept rising toward the light."
        u" \n\n"
        u"We tell the story as a warning, yet we forget the part that matters: for one bright moment, a boy flew higher than anyone before him. The fall was the price of having flown."
        u" \n\n"
        u"The real failure is not getting burned. It is standing at the edge of the cliff with good wings and refusing to jump because you are afraid of the heat.");

// The adjacent literals join into one string. Paragraphs are separated by a space and two line
// breaks, so an added paragraph needs its own separator piece.
const QString builtInStory2Text = QStringLiteral(
        u"A samurai who had survived too many battles laid down his sword and took up a brush. Every morning, before the house woke, he slowly ground his ink and painted a single line."
        u" \n\n"
        u"Only one. He breathed, waited, and let the brush move once across the paper. Most days he threw the sheet away. Some days, rarely, he kept it."
        u" \n\n"
        u"One spring a young swordsman came to the gate and demanded a duel. The old man invited him in, set down a fresh sheet and painted one slow, perfect stroke while the challenger watched."
        u" \n\n"
        u"The young man stared at the line for a long time. Then he bowed, left his sword at the door and walked away. The fight had already been won, without a blade being drawn.");

// The last paragraph also holds a single line break, which starts a new line without the blank
// line that separates paragraphs.
const QString builtInStory3Text = QStringLiteral(
        u"Velmor walked onto the stage with the future in a wooden crate. He connected the coils, checked the wires twice and threw the switch. Every lamp in the hall lit at once, steady and bright."
        u" \n\n"
        u"The demonstration was flawless. The audience applauded politely, asked a few questions about cost and safety, and went home unconvinced. Velmor had shown them a machine. He had not shown them why it mattered."
        u" \n\n"
        u"His rival built less and talked far more. He toured town after town, from crowded halls to village squares, telling stories of children reading after dark and of streets where no one was afraid at night."
        u" \n\n"
        u"People bought the stories, and then they bought the lamps.\nThe world remembers who brought the light, not who built it.");

const QString builtInStory4Text = QStringLiteral(
        u"The Library of Alexandria was more than a building; it was the memory of the world. Scrolls from every port lined its shelves, copied by hand and argued over late into the night."
        u" \n\n"
        u"Then came the fire. In a single night the great shelves collapsed into ash, and centuries of careful, patient work rose into the evening sky as smoke drifting out over the harbour."
        u" \n\n"
        u"The next morning, a scholar whose name no one recorded sat down in the ruins. With no library left, he gathered scraps of papyrus and began to write down everything he still remembered."
        u" \n\n"
        u"Nothing we make will last forever. Buildings burn, ink fades and scrolls crumble into dust. The only immortal act is the one he chose on that very morning: to pick up the pen and start over.");

} // namespace

// Copies the texts only; no story exists and no signal is sent until loadStories or setStories
// runs.
ResourcesViewModel::ResourcesViewModel(QObject* parent)
    : QObject(parent)
    , m_story1Text(builtInStory1Text)
    , m_story2Text(builtInStory2Text)
    , m_story3Text(builtInStory3Text)
    , m_story4Text(builtInStory4Text)
{
}

// Taken by value so that the list can be moved into the member once it is known to differ. The
// comparison covers length, order and each story's own equality.
void ResourcesViewModel::setStories(QList<ResourceStory> stories)
{
    if (stories == m_stories)
        return;
    // Stored before the signal, so a slot that calls stories() already reads the new list.
    m_stories = std::move(stories);
    Q_EMIT storiesChanged();
}

// Reads the text members at the moment of the call. For example, setStory2Text followed by
// loadStories gives a second story with the new text; in the opposite order the list keeps the old
// one.
void ResourcesViewModel::loadStories()
{
    // Six parameters of the same type stand in a row, so swapped arguments would still compile.
    // The order is image, title, subtitle, text, link, colour.
    const auto story = [](const QString& image, const QString& title, const QString& subtitle, const QString& text,
                          const QString& link, const QString& hex) {
        // Each call draws a new identifier, so one kept from an earlier load does not match the
        // same story after the next.
        return ResourceStory{QUuid::createUuid(), image, title, subtitle, text, link, Color::fromHex(hex)};
    };
    // Replaces the whole list, including stories given earlier through setStories. Each entry must
    // pair its image, title and link with the text of the same number.
    setStories({
        story(QStringLiteral("story1Image"), QStringLiteral("The Fall of Icarus"),
              QStringLiteral("Knowing when the fire is worth the fall"), m_story1Text, QStringLiteral("fall_of_icarus"),
              QStringLiteral("4A5084")),
        story(QStringLiteral("story2Image"), QStringLiteral("The Samurai and the Ink"),
              QStringLiteral("The art of restraint"), m_story2Text, QStringLiteral("samurai_and_ink"),
              QStringLiteral("B48565")),
        story(QStringLiteral("story3Image"), QStringLiteral("Velmor\u2019s Empty Stage"),
              QStringLiteral("The proof is never enough"), m_story3Text, QStringLiteral("velmor_empty_stage"),
              QStringLiteral("5A3840")),
        story(QStringLiteral("story4Image"), QStringLiteral("The Library of Alexandria"),
              QStringLiteral("What survives when everything burns"), m_story4Text, QStringLiteral("library_of_alexandria"),
              QStringLiteral("BA6A39")),
    });
}

// The shared body of the four text setters: compare, store, then emit the signal given as a member
// pointer. Setting the same text twice emits once, as the second call finds the field equal and
// returns.
void ResourcesViewModel::assign(QString& field, const QString& value, void (ResourcesViewModel::*changed)())
{
    if (field == value)
        return;
    // Storing first also ends feedback: a slot that writes the same text back meets an equal field
    // and stops here instead of signalling again.
    field = value;
    // The parentheses around this->*changed are required, because a call binds more tightly than
    // the ->* operator.
    Q_EMIT(this->*changed)();
}

// The field and the signal must carry the same number; a mismatch would compile and notify the
// wrong listeners.
void ResourcesViewModel::setStory1Text(const QString& text) { assign(m_story1Text, text, &ResourcesViewModel::story1TextChanged); }
void ResourcesViewModel::setStory2Text(const QString& text) { assign(m_story2Text, text, &ResourcesViewModel::story2TextChanged); }
void ResourcesViewModel::setStory3Text(const QString& text) { assign(m_story3Text, text, &ResourcesViewModel::story3TextChanged); }
void ResourcesViewModel::setStory4Text(const QString& text) { assign(m_story4Text, text, &ResourcesViewModel::story4TextChanged); }

} // namespace ovrin
