#pragma once

#include "model/Presentation.h"
#include "model/Slide.h"

#include <QObject>

#include <optional>

namespace ovrin {

// Where one running presentation stands: the shown slide's position in flat slide order,
// the slide count last seen and whether the end screen is up. It holds no slides: every
// operation is given the presentation of the moment, so edits made while presenting are
// picked up at the next step. Each field announces only a real change. Main thread only.
class PresentationWindowViewModel : public QObject {
    Q_OBJECT
public:
    // Starts at `startIndex` when it lies inside the presentation's slides, else at 0.
    explicit PresentationWindowViewModel(const Presentation& presentation,
                                         std::optional<qsizetype> startIndex = std::nullopt,
                                         QObject* parent = nullptr);

    qsizetype currentSlideIndex() const { return m_currentSlideIndex; }
    void setCurrentSlideIndex(qsizetype index);
    qsizetype totalSlidesCount() const { return m_totalSlidesCount; }
    void setTotalSlidesCount(qsizetype count);
    bool isAtEnd() const { return m_isAtEnd; }
    void setAtEnd(bool atEnd);

    // The slide to show. Takes the slide count anew; an index that no longer lies inside
    // goes back to the first slide. Without slides, a new default slide that is not stored
    // (another id on every call).
    Slide currentSlide(const Presentation& presentation);
    // Both answer whether the presenter should close: next on the end screen, previous on
    // the first slide.
    bool next(const Presentation& presentation);
    bool previous(const Presentation& presentation);

Q_SIGNALS:
    void currentSlideIndexChanged(qsizetype index);
    void totalSlidesCountChanged(qsizetype count);
    void atEndChanged(bool atEnd);

private:
    qsizetype m_currentSlideIndex = 0;
    qsizetype m_totalSlidesCount = 0;
    bool m_isAtEnd = false;
};

} // namespace ovrin
