#include "editor/UndoRedoManager.h"

#include "model/StoredContent.h"

#include <QHashFunctions>
#include <QPointer>

#include <bit>
#include <cstring>

namespace ovrin {

namespace {

// A 64-bit fold of a sequence of words; each step is a bijection of the running value for
// a given word, followed by a full avalanche.
class Hasher {
public:
    void word(quint64 w)
    {
        quint64 h = (m_value * 0x9E3779B97F4A7C15ULL) ^ w;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ULL;
        h ^= h >> 33;
        m_value = h;
    }
    void byte(bool b) { word(b ? 1 : 0); }
    // The length first, so "ab" + "c" and "a" + "bc" fold differently.
    void text(const QString& s)
    {
        word(quint64(s.size()));
        word(quint64(qHashBits(s.constData(), size_t(s.size()) * sizeof(QChar), 0)));
    }
    void number(double x)
    {
        // A negative zero is the same number as zero.
        word(std::bit_cast<quint64>(x == 0 ? 0.0 : x));
    }
    void uuid(const QUuid& id)
    {
        word((quint64(id.data1) << 32) | (quint64(id.data2) << 16) | id.data3);
        quint64 rest;
        std::memcpy(&rest, id.data4, sizeof rest);
        word(rest);
    }
    void color(const RGBColor& c)
    {
        number(c.red);
        number(c.green);
        number(c.blue);
    }
    void fontFamily(const std::optional<QString>& family)
    {
        byte(family.has_value());
        if (family)
            text(*family);
    }

    quint64 value() const { return m_value; }

private:
    quint64 m_value = 0x243F6A8885A308D3ULL;
};

// Identifies the structure and visible content of a presentation. It leaves out the dates,
// the brief beyond title, description and author, the theme beyond its two backgrounds and
// two font families, a story block's description, rhetoric, category and kind, and override
// colours: presentations that differ only there are one undo state. The text typed into
// table cells counts, as text typed anywhere else does, so typing in a table can be undone.
quint64 structuralHash(const Presentation& p)
{
    Hasher h;
    h.uuid(p.id);
    h.text(p.title);
    h.text(p.description);
    h.text(p.author);
    h.color(p.theme.backgroundColor);
    h.color(p.theme.altBackgroundColor);
    h.fontFamily(p.theme.fontFamily(BlockType::h1));
    h.fontFamily(p.theme.fontFamily(BlockType::quote));
    h.word(quint64(p.arc.sections.size()));
    for (const StorySection& section : p.arc.sections) {
        h.uuid(section.id);
        h.text(section.type.title());
        h.word(quint64(section.blocks.size()));
        for (const StoryBlock& block : section.blocks) {
            h.uuid(block.id);
            h.text(block.name);
            h.text(block.mainIdea);
            h.word(quint64(block.slides.size()));
            for (const Slide& slide : block.slides) {
                h.uuid(slide.id);
                h.text(slide.contentArrangement.text());
                h.byte(slide.usesAltScheme);
                h.word(quint64(slide.blocks.size()));
                for (const ContentBlock& content : slide.blocks) {
                    h.uuid(content.id());
                    h.text(content.type().text());
                    h.text(content.contentAlignment().text());
                    if (const TextBlock* text = content.textBlock()) {
                        h.text(text->content);
                    } else if (const ImageBlock* image = content.imageBlock()) {
                        h.text(image->imagePath);
                        h.number(image->imageHeight);
                        h.number(image->cornerRadius);
                    } else if (const TableBlock* table = content.tableBlock()) {
                        h.word(quint64(table->rows.size()));
                        for (const QList<TableCell>& row : table->rows) {
                            h.word(quint64(row.size()));
                            for (const TableCell& cell : row)
                                h.text(cell.content);
                        }
                    }
                }
            }
        }
    }
    return h.value();
}

// Where in a stack the newest entry that differs from `current` lies; -1 when none does.
qsizetype newestStep(const QList<Presentation>& stack, const Presentation& current)
{
    qsizetype index = stack.size() - 1;
    while (index >= 0 && sameStoredContent(stack[index], current))
        --index;
    return index;
}

} // namespace

UndoRedoManager::UndoRedoManager(EditorClock& clock, QObject* parent)
    : QObject(parent)
    , m_burst(clock.makeTimer())
{
}

UndoRedoManager::~UndoRedoManager() = default;

void UndoRedoManager::saveSnapshot(const Presentation& presentation)
{
    endBurst();
    // The edit of the last recording changed something if this one starts elsewhere.
    follow(presentation);
    const quint64 hash = structuralHash(presentation);
    // The redo history goes with the first change the edit makes, not before: an edit that
    // finds nothing to change is no reason to lose it.
    m_recorded = Recorded{presentation, hash};
    if (!m_undoStack.isEmpty() && structuralHash(m_undoStack.states.last()) == hash) {
        // The same state recorded again: the step that follows begins where the person is now.
        if (m_placeReader)
            m_undoStack.places.last() = m_placeReader();
        return;
    }
    push(m_undoStack, presentation);
    Q_EMIT historyChanged();
}

void UndoRedoManager::follow(const Presentation& current)
{
    if (m_recorded && m_redoStack.isEmpty()) {
        // No redo history to keep or end: nothing more to watch for.
        m_recorded.reset();
        return;
    }
    if (!movedOn(current))
        return;
    m_recorded.reset();
    m_redoStack.clear();
    Q_EMIT historyChanged();
}

bool UndoRedoManager::movedOn(const Presentation& current) const
{
    // As recording does, a change the structural hash leaves out is no step, so no edit here.
    return m_recorded && !sameStoredContent(m_recorded->state, current) && m_recorded->hash != structuralHash(current);
}

void UndoRedoManager::saveBurstSnapshot(const Presentation& before)
{
    // Recorded as the burst begins, not when it ends: one Undo then goes back to where the
    // burst began, and nothing that interrupts the burst can lose or reorder its step.
    if (!isInBurst())
        saveSnapshot(before);
    if (!m_held)
        m_burst->start(debounceInterval, [] {});
}

void UndoRedoManager::endBurst()
{
    ++m_burstNumber;
    m_holds = 0;
    m_held = false;
    m_burst->stop();
}

bool UndoRedoManager::isInBurst() const
{
    return m_held || m_burst->isActive();
}

UndoRedoManager::BurstHold UndoRedoManager::holdBurst()
{
    if (!isInBurst())
        return {};
    ++m_holds;
    m_held = true;
    m_burst->stop();
    return BurstHold(nullptr, [self = QPointer<UndoRedoManager>(this), burst = m_burstNumber](void*) {
        if (self)
            self->releaseBurst(burst);
    });
}

void UndoRedoManager::releaseBurst(quint64 burst)
{
    if (burst != m_burstNumber || --m_holds > 0 || !m_held)
        return;
    m_held = false;
    m_burst->start(debounceInterval, [] {});
}

bool UndoRedoManager::canUndo(const Presentation& current) const
{
    return newestStep(m_undoStack.states, current) >= 0;
}

bool UndoRedoManager::canRedo(const Presentation& current) const
{
    if (movedOn(current))
        return false;
    return newestStep(m_redoStack.states, current) >= 0;
}

std::optional<Presentation> UndoRedoManager::popUndo(const Presentation& current, Place* place)
{
    settle(current);
    return pop(m_undoStack, current, place);
}

std::optional<Presentation> UndoRedoManager::popRedo(const Presentation& current, Place* place)
{
    settle(current);
    return pop(m_redoStack, current, place);
}

void UndoRedoManager::settle(const Presentation& current)
{
    follow(current);
    // Whatever the edit did, it is over: an undo or a redo moves through the history, it
    // starts no edit of its own.
    m_recorded.reset();
}

void UndoRedoManager::pushUndo(const Presentation& presentation)
{
    push(m_undoStack, presentation);
    Q_EMIT historyChanged();
}

void UndoRedoManager::pushRedo(const Presentation& presentation)
{
    push(m_redoStack, presentation);
    Q_EMIT historyChanged();
}

void UndoRedoManager::clearHistory()
{
    endBurst();
    m_recorded.reset();
    m_undoStack.clear();
    m_redoStack.clear();
    Q_EMIT historyChanged();
}

std::optional<Presentation> UndoRedoManager::pop(Stack& stack, const Presentation& current, Place* place)
{
    const qsizetype step = newestStep(stack.states, current);
    if (step < 0)
        return std::nullopt;
    Presentation restored = stack.states[step];
    if (place)
        *place = stack.places[step];
    stack.states.resize(step);
    stack.places.resize(step);
    Q_EMIT historyChanged();
    return restored;
}

void UndoRedoManager::push(Stack& stack, const Presentation& presentation)
{
    stack.states.append(presentation);
    stack.places.append(m_placeReader ? m_placeReader() : Place{});
    if (stack.states.size() > maxStackSize) {
        stack.states.removeFirst();
        stack.places.removeFirst();
    }
}

} // namespace ovrin
