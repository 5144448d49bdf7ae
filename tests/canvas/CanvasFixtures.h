/*
 * Shared helpers for canvas tests: short builders for colours, blocks, a theme and a test picture,
 * and a fixture that puts one slide on a real canvas. A test passes its blocks to `start()`, which
 * wraps them in a one-slide presentation, builds the two view models on it and then the host that
 * shows them. The host refers to both view models, so it is created after them and destroyed
 * before them.
 */
#pragma once

#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "model/Presentation.h"
#include "support/CanvasHost.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "theme/PredefinedThemes.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

namespace ovrin::test {

// Takes the usual 0 to 255 and stores fractions, so 255 becomes 1.0. Dividing by 255.0 keeps this
// out of integer division, which would turn 200 into 0.
inline RGBColor rgb(int red, int green, int blue) { return RGBColor{red / 255.0, green / 255.0, blue / 255.0}; }

// Every call makes a new id, so two blocks with the same text can still be looked up separately.
inline TextBlock textBlock(BlockType type, const QString& content, ContentAlignment alignment = ContentAlignment::leading)
{
    return TextBlock{QUuid::createUuid(), type, alignment, content, std::nullopt};
}

inline ImageBlock image(const QString& path, double height = 400, double cornerRadius = 0,
                        ContentAlignment alignment = ContentAlignment::center)
{
    return ImageBlock{QUuid::createUuid(), alignment, path, height, cornerRadius};
}

inline TableBlock table(QList<QStringList> rows, bool headerRow = true, bool headerColumn = false)
{
    TableBlock block;
    block.id = QUuid::createUuid();
    block.contentAlignment = ContentAlignment::leading;
    // The first row sets the column count, and no rows give 0. Rows are not padded or cut, so
    // callers should pass rows of equal length.
    block.columnCount = rows.isEmpty() ? 0 : rows.first().size();
    for (const QStringList& row : rows) {
        QList<TableCell> cells;
        for (const QString& cell : row)
            cells.append(TableCell{cell});
        block.rows.append(cells);
    }
    block.hasHeaderRow = headerRow;
    block.hasHeaderColumn = headerColumn;
    return block;
}

// A theme whose colours are told apart at a glance, on a light background.
inline Theme probeTheme()
{
    // Only colours are replaced; everything else, such as fonts, stays as in the default theme.
    Theme theme = Theme::defaultTheme();
    theme.backgroundColor = rgb(255, 255, 255);
    theme.altBackgroundColor = rgb(20, 20, 40);
    // All text styles share one red and one alternative green, so a pixel tells which scheme was
    // drawn but not which style.
    for (TextStyle& style : theme.textStyles) {
        style.textColor = rgb(200, 0, 0);
        style.altTextColor = rgb(0, 200, 0);
    }
    TableStyle& t = theme.tableStyle;
    t.emphasisCellColor = rgb(250, 0, 0);
    t.emphasisTextColor = rgb(255, 255, 255);
    t.primaryCellColor = rgb(0, 250, 0);
    t.primaryTextColor = rgb(0, 0, 0);
    t.secondaryCellColor = rgb(0, 0, 250);
    t.secondaryTextColor = rgb(255, 255, 255);
    t.borderColor = rgb(120, 120, 120);
    t.altEmphasisCellColor = rgb(250, 250, 0);
    t.altEmphasisTextColor = rgb(0, 0, 0);
    t.altPrimaryCellColor = rgb(0, 250, 250);
    t.altPrimaryTextColor = rgb(0, 0, 0);
    // The one cell colour left unset, so that tables in the alternative scheme also cover a
    // missing secondary colour.
    t.altSecondaryCellColor = std::nullopt;
    t.altSecondaryTextColor = rgb(0, 0, 0);
    t.altBorderColor = rgb(60, 60, 60);
    return theme;
}

// One slide in one story block, edited through the real view models and shown by a host.
class CanvasTest : public UiTest {
protected:
    // Builds everything anew and may be called again within a test; blocks get their views once
    // the host is shown and has a layout.
    void start(QList<ContentBlock> blocks, Theme theme = probeTheme(), std::optional<RGBColor> overrideColor = {},
               bool alternative = false)
    {
        // The old host goes first, because the view models it refers to are replaced below.
        host.reset();
        Presentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.title = QStringLiteral("Canvas");
        presentation.theme = theme;
        StoryBlock story = StoryBlock::fromPredefined(PredefinedBlockType::allCases()[0], QStringLiteral("Open"));
        story.id = QUuid::createUuid();
        Slide slide(QUuid::createUuid(), {});
        slide.blocks = std::move(blocks);
        slide.overrideColor = overrideColor;
        slide.usesAltScheme = alternative;
        story.slides = {slide};
        presentation.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {story}}};
        // The clock is chosen here once, so a `manualClock` set later has no effect on this view
        // model.
        presentationViewModel = std::make_unique<PresentationViewModel>(
            presentation, nullptr, manualClock ? static_cast<EditorClock&>(*manualClock) : EditorClock::system());
        slideViewModel = std::make_unique<SlideViewModel>();
        host = std::make_unique<CanvasHost>(*presentationViewModel, *slideViewModel);
    }

    // A copy of the slide as it is now. Call it again after an edit to see the change.
    Slide slide() const { return presentationViewModel->selectedSlide(); }
    // The index must exist in the slide. The result is null as long as the host has no view for
    // the block, as before the first layout.
    ContentBlockView* viewAt(qsizetype index) const { return host->view(slide().blocks[index].id()); }

    void TearDown() override
    {
        // Users before what they use: the host, then the slide view model, then the presentation.
        host.reset();
        slideViewModel.reset();
        presentationViewModel.reset();
    }

    ScopedDefaults defaults;
    ScopedAppPaths paths;
    // Set before start() for a test that drives the editor's debounce itself.
    std::optional<ManualClock> manualClock;
    std::unique_ptr<PresentationViewModel> presentationViewModel;
    std::unique_ptr<SlideViewModel> slideViewModel;
    std::unique_ptr<CanvasHost> host;
};

// A picture of four coloured quarters, saved where the canvas may open it.
inline QString quarters(const QString& path, QSize size = {400, 200})
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    // For 400 x 200 each quarter is 200 x 100. With an odd size the right and lower quarters take
    // the extra pixel, so no pixel stays unpainted.
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(220, 40, 40));
    painter.fillRect(w, 0, size.width() - w, h, QColor(40, 180, 60));
    painter.fillRect(0, h, w, size.height() - h, QColor(40, 80, 220));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(240, 200, 40));
    // Painting has to be finished before the image is saved.
    painter.end();
    picture.save(path);
    // Handed back so that a call can stand directly where a block builder wants a path.
    return path;
}

} // namespace ovrin::test
