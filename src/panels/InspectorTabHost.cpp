/*
 * Switches between two panels in one layout by showing one and hiding the other; the picker's
 * signal and outside callers both go through the same setter.
 */
#include "panels/InspectorTabHost.h"

#include "panels/ContextInspectorContentView.h"
#include "ui/SegmentedControl.h"

#include <QVBoxLayout>

namespace ovrin {

InspectorTabHost::InspectorTabHost(QWidget* directorPanel, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent)
    , m_picker(new SegmentedControl({QStringLiteral("Director"), QStringLiteral("Context")}, this))
    , m_director(directorPanel)
    , m_context(new ContextInspectorContentView(this))
{
    setObjectName(QStringLiteral("inspector"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 0);
    layout->setSpacing(16);
    m_picker->setObjectName(QStringLiteral("inspectorTabs"));
    m_picker->setAccessibleName(QStringLiteral("Inspector"));
    m_picker->setSize(ButtonStyles::Size::large);
    m_picker->setTint(tint);
    layout->addWidget(m_picker);
    m_director->setParent(this);
    layout->addWidget(m_director, 1);
    // Both panels stretch, but a hidden one takes no room, so the shown one fills the rest.
    layout->addWidget(m_context, 1);
    connect(m_picker, &SegmentedControl::currentIndexChanged, this, &InspectorTabHost::setSelectedInspectorView);
    setSelectedInspectorView(0);
}

void InspectorTabHost::setSelectedInspectorView(int value)
{
    m_selected = value;
    // A value of 2 leaves the picker on its segment while both panels hide; a call from the
    // picker's own signal finds the index equal and sets nothing back.
    if (m_picker->currentIndex() != value && (value == 0 || value == 1))
        m_picker->setCurrentIndex(value);
    m_director->setVisible(value == 0);
    m_context->setVisible(value == 1);
}

} // namespace ovrin
