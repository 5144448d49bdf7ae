/*
 * Creates the three alignment buttons and keeps their look in step with the focused block. Clicks
 * go straight to the environment's applyAlignment(); nothing here stores an alignment. refresh()
 * takes the state from the slide and the focus, so it has to be called after either changes.
 */
#include "slides/AlignmentButtons.h"

#include "editor/SlideViewModel.h"
#include "slides/ToolbarButton.h"

namespace ovrin {

namespace {

// The rows must keep the order of ContentAlignment::allCases(), because button() uses an
// alignment's index there as the index into this list.
QList<ToolbarButton*> makeButtons(const ToolbarEnvironment& environment)
{
    const struct {
        ContentAlignment alignment;
        const char* icon;
        const char* help;
        const char* name;
    } rows[] = {
        {ContentAlignment::leading, "text.alignleft", QT_TR_NOOP("Align Left"), "alignLeftButton"},
        {ContentAlignment::center, "text.aligncenter", QT_TR_NOOP("Align Center"), "alignCenterButton"},
        {ContentAlignment::trailing, "text.alignright", QT_TR_NOOP("Align Right"), "alignRightButton"},
    };
    QList<ToolbarButton*> buttons;
    for (const auto& row : rows) {
        auto* button = new ToolbarButton({}, QString::fromLatin1(row.icon), QObject::tr(row.help),
                                         [environment, alignment = row.alignment] {
                                             environment.applyAlignment(alignment);
                                         });
        button->setObjectName(QString::fromLatin1(row.name));
        buttons.append(button);
    }
    return buttons;
}

QList<QWidget*> widgets(const QList<ToolbarButton*>& buttons) { return {buttons.begin(), buttons.end()}; }

} // namespace

// Delegates so that the same buttons can be passed to the base class and kept in m_buttons; the
// base is constructed before this class's members exist.
AlignmentButtons::AlignmentButtons(const ToolbarEnvironment& environment, QWidget* parent)
    : AlignmentButtons(environment, makeButtons(environment), parent)
{
}

AlignmentButtons::AlignmentButtons(const ToolbarEnvironment& environment, const QList<ToolbarButton*>& buttons,
                                   QWidget* parent)
    : ToolbarButtonGroup(widgets(buttons), parent)
    , m_environment(environment)
    , m_buttons(buttons)
{
    setObjectName(QStringLiteral("alignmentButtons"));
    refresh();
}

ToolbarButton* AlignmentButtons::button(ContentAlignment alignment) const
{
    return m_buttons[ContentAlignment::allCases().indexOf(alignment)];
}

void AlignmentButtons::refresh()
{
    // One reading of the slide and the focus serves all the buttons, so they cannot disagree.
    const Slide slide = m_environment.slide().get();
    const bool focused = m_environment.hasFocus();
    for (ContentAlignment alignment : ContentAlignment::allCases()) {
        ToolbarButton* b = button(alignment);
        b->setDisabled(!focused);
        b->setActive(m_environment.viewModel().isFocusedBlockAligned(slide, alignment));
    }
}

} // namespace ovrin
