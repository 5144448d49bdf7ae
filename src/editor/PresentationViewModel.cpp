#include "editor/PresentationViewModel.h"

#include "model/StoredContent.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

namespace ovrin {

PresentationViewModel::PresentationViewModel(Presentation presentation, PresentationDocument* document,
                                             EditorClock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_presentation(std::move(presentation))
    , m_document(document)
    , m_lastSynchronised(m_presentation)
    , m_undoManager(clock)
{
    connect(&m_undoManager, &UndoRedoManager::historyChanged, this, &PresentationViewModel::announceHistory);
}

PresentationViewModel::~PresentationViewModel() = default;

void PresentationViewModel::setPresentation(const Presentation& presentation)
{
    m_presentation = presentation;
    Q_EMIT presentationChanged();
}

void PresentationViewModel::setSelectedSlideIndex(qsizetype index)
{
    if (m_selectedSlideIndex == index)
        return;
    m_selectedSlideIndex = index;
    Q_EMIT selectedSlideIndexChanged(index);
}

void PresentationViewModel::setSelectedSlideHasOverflow(bool overflow)
{
    if (m_selectedSlideHasOverflow == overflow)
        return;
    m_selectedSlideHasOverflow = overflow;
    Q_EMIT selectedSlideHasOverflowChanged(overflow);
}

void PresentationViewModel::setLastInteractedBlockId(const std::optional<QUuid>& id)
{
    if (m_lastInteractedBlockId == id)
        return;
    m_lastInteractedBlockId = id;
    Q_EMIT lastInteractedBlockIdChanged();
}

void PresentationViewModel::setFocusedContentBlockId(const std::optional<QUuid>& id)
{
    if (m_focusedContentBlockId == id)
        return;
    m_focusedContentBlockId = id;
    Q_EMIT focusedContentBlockIdChanged();
}

void PresentationViewModel::setDocument(PresentationDocument* document)
{
    // Documents are the same when their ids are.
    const std::optional<QUuid> oldId = m_document ? std::optional(m_document->id()) : std::nullopt;
    const std::optional<QUuid> newId = document ? std::optional(document->id()) : std::nullopt;
    m_document = document;
    if (oldId != newId)
        Q_EMIT documentChanged();
}

void PresentationViewModel::syncDocument()
{
    if (sameStoredContent(m_presentation, m_lastSynchronised))
        return;
    m_lastSynchronised = m_presentation;
    if (!m_document)
        return;
    m_document->setPresentation(m_presentation);
    if (!m_document->isDirty())
        m_document->setDirty(true);
}

void PresentationViewModel::resetHistory()
{
    m_lastSynchronised = m_presentation;
    m_undoManager.clearHistory();
}

void PresentationViewModel::attachDocument(PresentationDocument& document)
{
    setDocument(&document);
    setPresentation(document.presentation());
    setSelectedSlideIndex(0);
    m_lastSynchronised = m_presentation;
    m_undoManager.clearHistory();
}

void PresentationViewModel::undo()
{
    restore(&UndoRedoManager::popUndo, &UndoRedoManager::pushRedo,
            QStringLiteral("UNDO: Restored previous presentation state"));
}

void PresentationViewModel::redo()
{
    restore(&UndoRedoManager::popRedo, &UndoRedoManager::pushUndo,
            QStringLiteral("REDO: Restored next presentation state"));
}

void PresentationViewModel::restore(std::optional<Presentation> (UndoRedoManager::*pop)(),
                                    void (UndoRedoManager::*push)(const Presentation&), const QString& line)
{
    m_undoManager.cancelPendingSnapshot();
    // Pushed before it is known whether anything can be restored.
    (m_undoManager.*push)(m_presentation);
    std::optional<Presentation> restored = (m_undoManager.*pop)();
    if (!restored)
        return;
    setPresentation(*restored);
    m_lastSynchronised = m_presentation;
    // Unlike syncDocument, the document takes the restored state even when it looks the same.
    if (m_document) {
        m_document->setPresentation(m_presentation);
        if (!m_document->isDirty())
            m_document->setDirty(true);
    }
    NotificationCenter::shared().post(QStringLiteral("app.ovrin.Ovrin.undoRedoPerformed"));
    logLine(line);
}

void PresentationViewModel::saveUndoSnapshot()
{
    m_undoManager.cancelPendingSnapshot();
    m_undoManager.saveSnapshot(m_presentation);
}

QList<Slide> PresentationViewModel::allSlides() const
{
    return m_presentation.allSlides();
}

Slide PresentationViewModel::selectedSlide() const
{
    const QList<Slide> slides = allSlides();
    if (m_selectedSlideIndex >= 0 && m_selectedSlideIndex < slides.size())
        return slides[m_selectedSlideIndex];
    if (!slides.isEmpty())
        return slides.first();
    return Slide();
}

void PresentationViewModel::selectSlide(const QUuid& slideId)
{
    if (const std::optional<qsizetype> number = m_presentation.slideNumber(slideId))
        setSelectedSlideIndex(*number - 1);
}

bool PresentationViewModel::selectPreviousSlide()
{
    m_undoManager.cancelPendingSnapshot();
    if (m_selectedSlideIndex <= 0)
        return false;
    setSelectedSlideIndex(m_selectedSlideIndex - 1);
    return true;
}

bool PresentationViewModel::selectNextSlide()
{
    m_undoManager.cancelPendingSnapshot();
    if (m_selectedSlideIndex >= allSlides().size() - 1)
        return false;
    setSelectedSlideIndex(m_selectedSlideIndex + 1);
    return true;
}

void PresentationViewModel::updateSlide(const Slide& slide)
{
    const std::optional<SlideLocation> location = m_presentation.slideLocation(slide.id);
    if (!location)
        return;
    m_presentation.arc.sections[location->sectionIndex].blocks[location->blockIndex].slides[location->slideIndex] = slide;
    Q_EMIT presentationChanged();
    logLine(QStringLiteral("SLIDE UPDATED: ") + json::uuidText(slide.id));
}

Binding<Slide> PresentationViewModel::selectedSlideBinding()
{
    const QPointer<PresentationViewModel> self(this);
    return Binding<Slide>(
        [self] { return self ? self->selectedSlide() : Slide(); },
        [self](const Slide& slide) {
            if (!self)
                return;
            const Presentation old = self->m_presentation;
            self->updateSlide(slide);
            self->m_undoManager.scheduleSnapshot(old);
            self->syncDocument();
        });
}

Binding<Arc> PresentationViewModel::arcBinding()
{
    const QPointer<PresentationViewModel> self(this);
    return Binding<Arc>(
        [self] { return self ? self->m_presentation.arc : Arc(); },
        [self](const Arc& arc) {
            if (!self)
                return;
            const Presentation old = self->m_presentation;
            self->m_presentation.arc = arc;
            self->m_presentation.modifiedAt = self->m_clock.now();
            Q_EMIT self->presentationChanged();
            self->m_undoManager.scheduleSnapshot(old);
            self->syncDocument();
        });
}

void PresentationViewModel::announceHistory()
{
    const bool canUndo = m_undoManager.canUndo();
    const bool canRedo = m_undoManager.canRedo();
    if (canUndo != m_canUndo) {
        m_canUndo = canUndo;
        Q_EMIT canUndoChanged(canUndo);
    }
    if (canRedo != m_canRedo) {
        m_canRedo = canRedo;
        Q_EMIT canRedoChanged(canRedo);
    }
}

} // namespace ovrin
