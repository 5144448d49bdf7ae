/*
 * Stacks the mark and the settings line in one column: equal stretches above and below the mark
 * centre it in the height the line leaves over, and the line, added last, keeps to the bottom
 * edge.
 */
#include "assistant/NarrativeAgentInspectorContentView.h"

#include "assistant/DirectorMarkView.h"
#include "assistant/DirectorSettingsLine.h"
#include "platform/Defaults.h"
#include "platform/NamedColors.h"

#include <QVBoxLayout>

namespace ovrin {

NarrativeAgentInspectorContentView::NarrativeAgentInspectorContentView(PresentationViewModel* viewModel,
                                                                       double textSize, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_textSize(textSize)
{
    setObjectName(QStringLiteral("narrativeAgentInspector"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);
    layout->addStretch(1);
    // Made without a parent: adding it to the layout gives it to this widget, which then deletes
    // it.
    layout->addWidget(new DirectorMarkView, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_settingsLine = new DirectorSettingsLine(NamedColors::curtainRed(), Defaults::shared());
    layout->addWidget(m_settingsLine);
}

} // namespace ovrin
