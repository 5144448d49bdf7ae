/*
 * Fills the toolbar row with capsules, one for switching the editor mode and one for each of three
 * feature buttons. Switching is only announced, through a notification carrying the document id,
 * and is not carried out here. When the available width changes, fitTo decides for the three
 * feature buttons together whether their titles still fit.
 */
#include "arc/ArcCanvasToolbar.h"

#include "arc/StoryColors.h"
#include "editor/PresentationViewModel.h"
#include "platform/HapticFeedback.h"
#include "platform/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "slides/ToolbarButton.h"
#include "slides/ToolbarButtonGroup.h"
#include "slides/ToolbarSection.h"
#include "theme/Color.h"

#include <QLabel>

namespace ovrin {

ArcCanvasToolbar::ArcCanvasToolbar(PresentationViewModel& presentationViewModel, int itemsPaddingValue, QWidget* parent)
    : ToolbarRow(parent), m_presentationViewModel(presentationViewModel)
{
    setObjectName(QStringLiteral("arcCanvasToolbar"));

    QLabel* editor = ToolbarSection::editorLabel(itemsPaddingValue);

    // The arc mode is already on here, so pressing this button gives haptic feedback and nothing
    // else.
    m_arc = new ToolbarButton(tr("Arc"), QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"),
                              tr("Switch to Arc Mode"),
                              [] { HapticFeedback::perform(HapticFeedback::Pattern::alignment); });
    m_arc->setObjectName(QStringLiteral("arcButton"));
    m_arc->setActive(true);
    m_slides = new ToolbarButton(tr("Slides"), QStringLiteral("rectangle.fill.on.rectangle.angled.fill"),
                                 tr("Switch to Slides Mode"), [this] { switchToSlides(); });
    m_slides->setObjectName(QStringLiteral("slidesButton"));
    addCapsule(new ToolbarSection({}, {editor, new ToolbarButtonGroup({m_arc, m_slides})}, itemsPaddingValue));

    const auto feature = [&](const QString& title, const QString& icon, const QString& help, const QList<QColor>& gradient,
                             const char* name) {
        auto* button = new ToolbarButton(title, icon, help);
        button->setObjectName(QString::fromLatin1(name));
        button->setActive(true);
        button->setGradientColors(gradient);
        addCapsule(new ToolbarSection({}, {button}, itemsPaddingValue));
        return button;
    };
    m_ideaDump = feature(tr("Idea Dump"), QStringLiteral("brain.fill"), tr("Turn ideas into blocks"),
                         StoryColors::redGradient(), "ideaDumpButton");
    m_wildcard = feature(tr("Wildcard"), QStringLiteral("lizard.fill"), tr("Get a wildcard suggestion"),
                         StoryColors::goldGradient(), "wildcardButton");
    m_analysis = feature(tr("Analysis"), QStringLiteral("chart.xyaxis.line"), tr("Director Analysis"),
                         {NamedColors::wallPurpleHighlight(), Color::fromHex(QStringLiteral("77204E"))},
                         "analysisButton");
}

// The row's size hint reflects the buttons as they are now, so what each compact button saves is
// added back before comparing. With a hint of 400 and three compact buttons 60 narrower than with
// titles, the full row is 580: a room of 500 keeps them compact, a room of 580 brings the titles
// back. Without the correction the row would seem to fit as soon as it was compact, and the titles
// would flicker in and out.
void ArcCanvasToolbar::fitTo(int room)
{
    const QList<ToolbarButton*> features{m_ideaDump, m_wildcard, m_analysis};
    int titled = row()->sizeHint().width();
    for (ToolbarButton* button : features)
        if (button->isCompact())
            titled += button->titledWidth() - button->sizeHint().width();
    const bool compact = titled > room;
    for (ToolbarButton* button : features) {
        button->setCompact(compact);
        // The help is read from the accessible name rather than the tooltip, which may already
        // carry the title and would gain it again with each call.
        const QString help = button->accessibleName();
        button->setToolTip(compact ? button->text() + QStringLiteral(": ") + help : help);
    }
}

void ArcCanvasToolbar::switchToSlides()
{
    // The document id lets a receiver tell which presentation is meant.
    NotificationCenter::shared().post(
        Notifications::switchEditorMode,
        {{Notifications::documentIdKey, QVariant::fromValue(m_presentationViewModel.documentId())}});
    HapticFeedback::perform(HapticFeedback::Pattern::alignment);
}

} // namespace ovrin
