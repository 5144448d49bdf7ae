/*
 * Builds the slide toolbar's sections and turns their clicks into edits of the slide. Changes of
 * arrangement, colour and content go through the environment's edit(), while deleting is left to
 * the callback given to the constructor. refresh() goes the other way: it reads the slide and sets
 * the controls' active and enabled state. The insert row has state of its own: setInsertToggled()
 * starts the spring, and its values reach setOpening(), which sets the row's visibility, width and
 * opacity together.
 */
#include "slides/DefaultToolbar.h"

#include "canvas/ContentBlockRules.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "platform/HapticFeedback.h"
#include "platform/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "slides/TableInsertButton.h"
#include "slides/ToolbarButtonGroup.h"
#include "slides/ToolbarColorButton.h"
#include "slides/ToolbarDeleteButton.h"
#include "slides/ToolbarInsertButton.h"
#include "slides/ToolbarSection.h"

#include "ui/Motion.h"
#include "ui/WidgetEffect.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace ovrin {

DefaultToolbar::DefaultToolbar(const ToolbarEnvironment& environment, std::function<void()> deleteSlideAction,
                               QWidget* parent)
    : SlideToolbar(environment, parent)
{
    setObjectName(QStringLiteral("defaultToolbar"));
    const int padding = ToolbarEnvironment::itemsPadding;

    QLabel* editor = ToolbarSection::editorLabel(padding);
    m_arc = new ToolbarButton(tr("Arc"), QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
                              tr("Switch to Arc Mode"), [this] { switchToArc(); });
    m_arc->setObjectName(QStringLiteral("arcButton"));
    // This toolbar belongs to slides mode, so the button is active from the start, refresh()
    // leaves it so, and a click only gives haptic feedback.
    m_slides = new ToolbarButton(tr("Slides"), QStringLiteral("rectangle.fill.on.rectangle.angled.fill"),
                                 tr("Switch to Slides Mode"),
                                 [] { HapticFeedback::perform(HapticFeedback::Pattern::alignment); });
    m_slides->setObjectName(QStringLiteral("slidesButton"));
    m_slides->setActive(true);
    addSection(new ToolbarSection({}, {editor, new ToolbarButtonGroup({m_arc, m_slides})}, padding));

    m_toggle = new ToolbarInsertButton(QStringLiteral("plus"), tr("Insert content"),
                                       [this] { setInsertToggled(!m_insertToggled); });
    m_toggle->setObjectName(QStringLiteral("insertToggle"));
    m_text = new ToolbarButton(tr("Text"), QStringLiteral("text.alignleft"), tr("Insert text"),
                               [this] { insert(BlockType::body); });
    m_text->setObjectName(QStringLiteral("insertTextButton"));
    m_notes = new ToolbarButton(tr("Notes"), QStringLiteral("note.text"), tr("Insert presenter notes"),
                                [this] { insert(BlockType::presenterNotes); });
    m_notes->setObjectName(QStringLiteral("insertNotesButton"));
    m_image = new ToolbarButton(tr("Image"), QStringLiteral("photo"), tr("Insert image"),
                                [this] { insert(BlockType::image); });
    m_image->setObjectName(QStringLiteral("insertImageButton"));
    m_table = new TableInsertButton(environment);
    m_insertItems = {new ToolbarButtonGroup({m_text, m_notes}), m_image, m_table};
    // The items sit in one row that opens from the toggle: its width follows a spring, so
    // the section's capsule grows with it, and the items fade in as it opens.
    m_insertRow = new QWidget;
    m_insertRow->setObjectName(QStringLiteral("insertRow"));
    auto* items = new QHBoxLayout(m_insertRow);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(ToolbarSection::spacing);
    for (QWidget* item : m_insertItems)
        items->addWidget(item, 0, Qt::AlignVCenter);
    m_insertFade = WidgetEffect::of(m_insertRow);
    m_insertAnimation = new SpringAnimation(Spring{0.5, 1.0}, this);
    connect(m_insertAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpening(value.toDouble()); });
    // Sets the exact end from the toggle, whatever value the spring gave last.
    connect(m_insertAnimation, &QAbstractAnimation::finished, this, [this] { setOpening(m_insertToggled ? 1 : 0); });
    // Starts collapsed. setOpening() uses the row's layout and the fade, so both must exist by
    // now.
    setOpening(0);
    addSection(new ToolbarSection({}, {m_toggle, m_insertRow}, padding));

    // Kept in the order of ContentArrangement::allCases(), since arrangementButton() finds a
    // button by its index there.
    const struct {
        ContentArrangement arrangement;
        const char* icon;
        const char* help;
        const char* name;
    } arrangements[] = {
        {ContentArrangement::top, "align.vertical.top", QT_TR_NOOP("Arrange Top"), "arrangeTopButton"},
        {ContentArrangement::center, "align.vertical.center", QT_TR_NOOP("Arrange Center"), "arrangeCenterButton"},
        {ContentArrangement::bottom, "align.vertical.bottom", QT_TR_NOOP("Arrange Bottom"), "arrangeBottomButton"},
    };
    QList<QWidget*> arrangementGroup;
    for (const auto& row : arrangements) {
        // The lambda outlives this loop and the constructor, so it captures its own copies of the
        // environment and the arrangement, not references.
        auto* button = new ToolbarButton({}, QString::fromLatin1(row.icon), tr(row.help),
                                         [environment, arrangement = row.arrangement] {
                                             environment.edit([&](Slide& slide) { slide.contentArrangement = arrangement; });
                                         });
        button->setObjectName(QString::fromLatin1(row.name));
        m_arrangement.append(button);
        arrangementGroup.append(button);
    }
    addSection(new ToolbarSection(tr("Arrangement"), {new ToolbarButtonGroup(arrangementGroup)}, padding));

    // Reading and writing differ: the getter gives the colour in effect, which can be the theme's,
    // while a pick is stored as the slide's own override.
    m_color = new ToolbarColorButton(
        tr("Slide Color"), environment, [this] { return currentSlideColor(); },
        [environment](const QColor& colour) {
            // A colour with no RGBColor form leaves the slide as it was.
            const std::optional<RGBColor> picked = RGBColor::fromColor(colour);
            if (!picked)
                return;
            environment.edit([&](Slide& slide) { slide.overrideColor = picked; });
        });
    m_color->setObjectName(QStringLiteral("slideColorButton"));
    addSection(new ToolbarSection(tr("Color"), {m_color}, padding));

    m_delete = new ToolbarDeleteButton(tr("Delete Slide"), std::move(deleteSlideAction));
    m_delete->setObjectName(QStringLiteral("deleteSlideButton"));
    addSection(new ToolbarSection({}, {m_delete}, padding));
    // refresh() uses the controls built above through their pointers, so it must not run before
    // this point.
    follow();
}

ToolbarButton* DefaultToolbar::arrangementButton(ContentArrangement arrangement) const
{
    return m_arrangement[ContentArrangement::allCases().indexOf(arrangement)];
}

QColor DefaultToolbar::currentSlideColor() const
{
    return ContentBlockRules::slideBackgroundColor(environment().slide().get(), environment().theme());
}

void DefaultToolbar::setInsertToggled(bool toggled)
{
    if (m_insertToggled == toggled)
        return;
    m_insertToggled = toggled;
    m_toggle->setIconName(toggled ? QStringLiteral("xmark") : QStringLiteral("plus"));
    // Starting from m_opening rather than 0 or 1 lets a toggle in mid-motion turn back without a
    // jump: closing at 0.4 runs from 0.4 to 0.
    m_insertAnimation->stop();
    m_insertAnimation->setStartValue(m_opening);
    m_insertAnimation->setEndValue(toggled ? 1.0 : 0.0);
    m_insertAnimation->start();
}

void DefaultToolbar::setOpening(double opening)
{
    m_opening = opening;
    // When a collapsed row opens, the first value is 0, so the toggle alone has to make it
    // visible; on closing it stays visible until the value has fallen to 0.001.
    const bool shown = opening > 0.001 || m_insertToggled;
    m_insertRow->setVisible(shown);
    // Taken from the layout, which still reports the full width while the widget's maximum holds
    // it narrower. With a full width of 240, an opening of 0.5 allows 120; the clamp keeps a
    // spring value outside 0 to 1 from showing in width or opacity.
    const int full = m_insertRow->layout()->sizeHint().width();
    m_insertRow->setMaximumWidth(std::max(0, int(std::lround(std::clamp(opening, 0.0, 1.0) * full))));
    m_insertFade->setOpacity(std::clamp(opening, 0.0, 1.0));
}

void DefaultToolbar::switchToArc()
{
    // The notification centre is shared, so the document's id goes along to tell which document is
    // meant.
    NotificationCenter::shared().post(
        Notifications::switchEditorMode,
        {{Notifications::documentIdKey, QVariant::fromValue(environment().presentationViewModel().documentId())}});
    HapticFeedback::perform(HapticFeedback::Pattern::alignment);
}

// Leaves the insert row as it is, so several blocks can be inserted one after another.
void DefaultToolbar::insert(BlockType type)
{
    environment().edit([&](Slide& slide) { environment().viewModel().addContentBlock(slide, type, std::nullopt, true); });
}

void DefaultToolbar::refresh()
{
    const Slide slide = environment().slide().get();
    for (ContentArrangement arrangement : ContentArrangement::allCases())
        arrangementButton(arrangement)->setActive(slide.contentArrangement == arrangement);
    m_color->refresh();
    // The canvas's stand-in while there is no slide is nothing to insert into, arrange,
    // colour or delete.
    const bool isSlide = environment().presentationViewModel().presentation().slideNumber(slide.id).has_value();
    // Disabling the row widget disables the insert buttons inside it as well, as Qt passes the
    // state on to children. The two mode buttons are not touched here, so they do not depend on
    // there being a slide.
    for (QWidget* control : {static_cast<QWidget*>(m_toggle), m_insertRow, static_cast<QWidget*>(m_color),
                             static_cast<QWidget*>(m_delete)})
        control->setEnabled(isSlide);
    for (ToolbarButton* button : std::as_const(m_arrangement))
        button->setEnabled(isSlide);
}

} // namespace ovrin
