/*
 * Builds the popover's content once, in the constructor: a styled heading above a label that
 * limits its own lines. Nothing updates the text afterwards, so a changed idea needs a new view.
 */
#include "panels/StoryBlockMainIdeaView.h"

#include "platform/NamedColors.h"
#include "ui/LineLimitedLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

StoryBlockMainIdeaView::StoryBlockMainIdeaView(const QString& mainIdea, QWidget* parent)
    : QWidget(parent)
    , m_heading(new QLabel(QStringLiteral("Main Idea"), this))
    , m_idea(new LineLimitedLabel(maximumLines, this))
{
    setObjectName(QStringLiteral("storyBlockMainIdea"));
    setMaximumWidth(maximumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(2);
    QFont headingFont = m_heading->font();
    headingFont.setPixelSize(15);
    headingFont.setWeight(QFont::Medium);
    m_heading->setFont(headingFont);
    QPalette palette = m_heading->palette();
    palette.setColor(QPalette::WindowText, NamedColors::simpleForeground());
    m_heading->setPalette(palette);
    layout->addWidget(m_heading);

    m_idea->setText(mainIdea);
    // A hidden label takes neither height nor spacing in the layout, so an empty idea leaves just
    // the heading inside its margins.
    m_idea->setVisible(!mainIdea.isEmpty());
    layout->addWidget(m_idea);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
}

} // namespace ovrin
