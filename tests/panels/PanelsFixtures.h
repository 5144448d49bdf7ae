/*
 * Sets up and tears down what panel tests share. Free builders make slides and blocks with fresh
 * ids, the fixture puts them in a presentation behind a view model, and the haptics played land in
 * a list that tests can count. A test calls start() before it builds widgets or uses block() and
 * slideIds(), because those read through viewModel. sendDrag() delivers a drag event straight to a
 * widget and reports whether it was accepted, so no real pointer is needed.
 */
#pragma once

#include "editor/PasteboardService.h"
#include "editor/PresentationViewModel.h"
#include "model/Presentation.h"
#include "platform/HapticFeedback.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "theme/Theme.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHash>
#include <QMimeData>
#include <QWidget>

#include <memory>

namespace ovrin::test {

// A clipboard of the test's own.
class MemoryPasteboard : public Pasteboard {
public:
    std::optional<QByteArray> data(const QString& type) const override
    {
        // A missing type gives nullopt, which keeps a stored but empty array distinct from nothing
        // stored.
        return records.contains(type) ? std::optional<QByteArray>(records.value(type)) : std::nullopt;
    }
    void replace(const QString& type, const QByteArray& bytes) override
    {
        // Clearing first leaves the new type as the only record, so bytes of an earlier type
        // cannot be read back.
        records.clear();
        records.insert(type, bytes);
    }
    QHash<QString, QByteArray> records;
};

inline Slide textSlide(const QString& text)
{
    Slide slide(QUuid::createUuid(), {});
    slide.blocks = {TextBlock{QUuid::createUuid(), BlockType::h1, ContentAlignment::leading, text, std::nullopt}};
    return slide;
}

inline StoryBlock storyBlock(const QString& mainIdea, QList<Slide> slides, int kind = 0)
{
    // kind is a position in allCases() and is not checked here, so it must lie within that list.
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[kind], mainIdea);
    block.id = QUuid::createUuid();
    block.slides = std::move(slides);
    return block;
}

// A presentation edited through the real view model, an isolated store and clipboard, and a
// record of the haptics played.
class PanelsTest : public UiTest {
protected:
    void SetUp() override
    {
        // The lambda captures this fixture, so TearDown() has to take the recorder out before the
        // fixture goes away.
        HapticFeedback::setRecorderForTesting([this](HapticFeedback::Pattern pattern) { haptics.append(pattern); });
    }

    void TearDown() override
    {
        HapticFeedback::setRecorderForTesting({});
        // Thumbnails are built on a reference to the view model, so the window goes first. Events
        // still queued then run while the view model exists, and it is released last.
        window.reset();
        QApplication::processEvents();
        viewModel.reset();
    }

    void start(QList<StorySection> sections, Theme theme = Theme::defaultTheme())
    {
        Presentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.title = QStringLiteral("Sidebar");
        presentation.theme = std::move(theme);
        presentation.arc.sections = std::move(sections);
        // A second call replaces the view model, so widgets built on the earlier one must be gone
        // by then.
        viewModel = std::make_unique<PresentationViewModel>(presentation, nullptr);
    }

    static StorySection section(QList<StoryBlock> blocks, StorySectionType type = StorySectionType::hook)
    {
        return StorySection{QUuid::createUuid(), type, std::move(blocks)};
    }

    const StoryBlock& block(qsizetype section, qsizetype index) const
    {
        return viewModel->presentation().arc.sections[section].blocks[index];
    }
    QList<QUuid> slideIds(qsizetype section, qsizetype index) const
    {
        QList<QUuid> ids;
        for (const Slide& slide : block(section, index).slides)
            ids.append(slide.id);
        return ids;
    }
    int levelChanges() const { return int(haptics.count(HapticFeedback::Pattern::levelChange)); }

    ScopedDefaults defaults;
    ScopedAppPaths paths;
    // The service is built on the clipboard and the installed scope on the service, so these three
    // must stay in this order: members are built downwards and destroyed upwards.
    MemoryPasteboard clipboard;
    PasteboardService pasteboardService{clipboard};
    ScopedShared<PasteboardService> installedPasteboard{pasteboardService};
    QList<HapticFeedback::Pattern> haptics;
    std::unique_ptr<PresentationViewModel> viewModel;
    std::unique_ptr<QWidget> window;
};

// Drag events as the platform sends them to a drop target.
inline bool sendDrag(QWidget* target, QEvent::Type type, const QMimeData* data, QPoint at = {10, 10})
{
    if (type == QEvent::DragLeave) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        // A leave has no acceptance to report, and data is not used, so it may be null.
        return true;
    }
    if (type == QEvent::DragEnter) {
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        return enter.isAccepted();
    }
    if (type == QEvent::DragMove) {
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        return move.isAccepted();
    }
    QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace ovrin::test
