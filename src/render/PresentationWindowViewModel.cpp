/*
 * Moves the position of a running presentation, treating the end screen as one more stop after the
 * last slide. next and previous change either the index or the at-end flag, and return true when
 * there is nowhere further to go. The caller then asks currentSlide for the slide, which also
 * renews the count and corrects an index that an edit left outside. The setters store before they
 * emit, so a handler reads the new value.
 */
#include "render/PresentationWindowViewModel.h"

#include "platform/Log.h"

namespace ovrin {

namespace {

const QString prefix = QStringLiteral("[PresentationWindowViewModel] ");

} // namespace

PresentationWindowViewModel::PresentationWindowViewModel(const Presentation& presentation,
                                                         std::optional<qsizetype> startIndex, QObject* parent)
    : QObject(parent)
    , m_totalSlidesCount(presentation.allSlides().size())
{
    // With 5 slides, 0 to 4 are accepted; 5 or -1 leaves the index at 0.
    if (startIndex && *startIndex >= 0 && *startIndex < m_totalSlidesCount)
        m_currentSlideIndex = *startIndex;
    qCDebug(logRender).noquote() << prefix + QStringLiteral("Initialized with %1 slides, starting at index %2")
                         .arg(m_totalSlidesCount)
                         .arg(m_currentSlideIndex);
}

// The range is not checked here: an index outside the slides is stored and put right by the next
// currentSlide.
void PresentationWindowViewModel::setCurrentSlideIndex(qsizetype index)
{
    if (m_currentSlideIndex == index)
        return;
    m_currentSlideIndex = index;
    Q_EMIT currentSlideIndexChanged(index);
}

void PresentationWindowViewModel::setTotalSlidesCount(qsizetype count)
{
    if (m_totalSlidesCount == count)
        return;
    m_totalSlidesCount = count;
    Q_EMIT totalSlidesCountChanged(count);
}

void PresentationWindowViewModel::setAtEnd(bool atEnd)
{
    if (m_isAtEnd == atEnd)
        return;
    m_isAtEnd = atEnd;
    Q_EMIT atEndChanged(atEnd);
}

Slide PresentationWindowViewModel::currentSlide(const Presentation& presentation)
{
    const QList<Slide> slides = presentation.allSlides();
    setTotalSlidesCount(slides.size());
    // The index is left alone here, so it still holds its place if slides come back.
    if (slides.isEmpty()) {
        qCInfo(logRender).noquote() << prefix + QStringLiteral("Warning: No slides in presentation");
        return Slide();
    }
    if (m_currentSlideIndex >= 0 && m_currentSlideIndex < slides.size())
        return slides.at(m_currentSlideIndex);
    qCInfo(logRender).noquote() << prefix
            + QStringLiteral("Warning: Index %1 out of bounds, resetting to first slide").arg(m_currentSlideIndex);
    // Goes to the first slide, not the nearest: at index 4 with the slides cut to 3, slide 0 is
    // shown.
    setCurrentSlideIndex(0);
    return slides.first();
}

bool PresentationWindowViewModel::next(const Presentation& presentation)
{
    if (m_isAtEnd) {
        qCDebug(logRender).noquote() << prefix + QStringLiteral("At end screen - signaling dismiss");
        return true;
    }
    const qsizetype count = presentation.allSlides().size();
    // The count is signed, so an empty presentation compares with -1 and goes to the end screen.
    // With 3 slides, index 1 moves to 2, and index 2 goes to the end screen.
    if (m_currentSlideIndex < count - 1) {
        setCurrentSlideIndex(m_currentSlideIndex + 1);
        qCDebug(logRender).noquote() << prefix + QStringLiteral("Advanced to slide %1/%2").arg(m_currentSlideIndex + 1).arg(count);
        return false;
    }
    qCDebug(logRender).noquote() << prefix + QStringLiteral("Moving to end screen");
    setAtEnd(true);
    return false;
}

bool PresentationWindowViewModel::previous(const Presentation& presentation)
{
    if (m_isAtEnd) {
        // next left the index alone when it raised the end screen, so clearing the flag is enough
        // to return to that slide.
        setAtEnd(false);
        qCDebug(logRender).noquote() << prefix + QStringLiteral("Returning from end screen to last slide");
        return false;
    }
    if (m_currentSlideIndex < 1) {
        qCDebug(logRender).noquote() << prefix + QStringLiteral("At first slide - signaling dismiss");
        return true;
    }
    // Not checked against the current slide count; currentSlide does that when the slide is
    // fetched.
    setCurrentSlideIndex(m_currentSlideIndex - 1);
    qCDebug(logRender).noquote() << prefix + QStringLiteral("Went back to slide %1/%2")
                         .arg(m_currentSlideIndex + 1)
                         .arg(presentation.allSlides().size());
    return false;
}

} // namespace ovrin
