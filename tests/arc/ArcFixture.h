/*
 * Builds sample talks for the editor tests and puts a view model, its document and a manual clock
 * together into one fixture. The fixture hands the same starting presentation to the document and
 * to the view model. A test then edits through the model, calls settle() where a widget has to
 * follow, and reads the result through arc(). The recorder and the prompter stand in at the
 * platform's edge: one logs haptics, the other leaves an alert pending until the test answers it.
 */
#pragma once

#include "app/SheetManager.h"
#include "document/PresentationDocument.h"
#include "editor/PresentationViewModel.h"
#include "model/Presentation.h"
#include "platform/HapticFeedback.h"
#include "support/ManualClock.h"
#include "platform/Prompter.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace ovrin::test {

inline StoryBlock block(PredefinedBlockType kind, const QString& mainIdea = QString())
{
    return StoryBlock::fromPredefined(kind, mainIdea);
}

// The name must be one that fromDisplayName recognises, because its result is dereferenced
// directly.
inline StoryBlock blockNamed(const QString& kind, const QString& mainIdea = QString())
{
    return block(*PredefinedBlockType::fromDisplayName(kind), mainIdea);
}

inline StorySection section(StorySectionType type, QList<StoryBlock> blocks = {})
{
    return StorySection{QUuid::createUuid(), type, std::move(blocks)};
}

// A talk with four sections: hook (two blocks), stakes (one), core (empty), close (one).
inline Presentation fourSections()
{
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Harbour walls");
    // The fixed time is the same on each run, while the ids made around it are new each time.
    p.createdAt = p.modifiedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    p.arc.sections = {
        section(StorySectionType::hook, {blockNamed(QStringLiteral("Shock Stat"), QStringLiteral("Every winter the sea wins.")),
                                         blockNamed(QStringLiteral("Human Moment"))}),
        section(StorySectionType::stakes, {blockNamed(QStringLiteral("Real Cost"), QStringLiteral("Homes, not walls."))}),
        section(StorySectionType::core),
        section(StorySectionType::close, {blockNamed(QStringLiteral("Next Step"))}),
    };
    return p;
}

// Every performed haptic pattern, in order.
class HapticRecorder {
public:
    HapticRecorder()
    {
        // The hook captures this, so the recorder has to stay where it is until its destructor
        // clears the hook.
        HapticFeedback::setRecorderForTesting([this](HapticFeedback::Pattern pattern) { patterns.append(pattern); });
    }
    ~HapticRecorder() { HapticFeedback::setRecorderForTesting({}); }

    int count(HapticFeedback::Pattern pattern) const { return int(patterns.count(pattern)); }

    QList<HapticFeedback::Pattern> patterns;
};

// An alert stays up until the test answers it.
class HeldPrompter : public QObject, public Prompter {
    Q_OBJECT
public:
    QCoro::Task<int> ask(Alert alert) override
    {
        asked.append(alert);
        // Suspends until the signal comes. An answer() given before the question is not
        // remembered, and one answer() resumes all questions pending at that moment.
        co_await qCoro(this, &HeldPrompter::answered);
        co_return 0;
    }
    void answer() { Q_EMIT answered(); }

    QList<Alert> asked;

Q_SIGNALS:
    void answered();
};

// An editor on a manual clock over an open document, with the window's sheet mark.
class ArcFixture : public UiTest {
protected:
    explicit ArcFixture(Presentation start = fourSections()) : start(start)
    {
        // Set before the document is created, so that anything it reads from the setting during
        // construction is already -1.
        defaults.store().setInt(QString::fromLatin1(PresentationDocument::autosaveIntervalKey), -1);
        document = std::make_unique<PresentationDocument>(start);
        model = std::make_unique<PresentationViewModel>(start, document.get(), clock);
    }

    const Arc& arc() const { return model->presentation().arc; }
    // Lets the board follow the latest edit.
    static void settle()
    {
        // Two passes, so that work which the first one queues for later gets its turn as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    Presentation start;
    ScopedDefaults defaults;
    ManualClock clock;
    // Members are destroyed in reverse order: the model goes before the document and the clock it
    // was given, and the defaults outlive them.
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<PresentationViewModel> model;
    SheetManager sheets;
    HapticRecorder haptics;
};

} // namespace ovrin::test
