/*
 * Shows a colour on a button and lets the user change it in a popover. The colour is not kept here
 * as the truth: m_current reads it, m_picked writes it, and refresh() copies it into tint and
 * picker. A click toggles the popover, which is built on first opening and reused.
 */
#include "slides/ToolbarColorButton.h"

#include "platform/ErrorBoundary.h"
#include "theme/Theme.h"
#include "ui/ExtendedColorPicker.h"
#include "ui/Popover.h"

namespace ovrin {

ToolbarColorButton::ToolbarColorButton(const QString& helpText, const ToolbarEnvironment& environment,
                                       std::function<QColor()> current, std::function<void(const QColor&)> picked,
                                       QWidget* parent)
    : ToolbarButton({}, QStringLiteral("paintpalette.fill"), helpText, {}, parent)
    , m_environment(environment)
    , m_current(std::move(current))
    , m_picked(std::move(picked))
{
    // Only an active button is filled with its tint.
    setActive(true);
    connect(this, &QAbstractButton::clicked, this,
            ErrorBoundary::guarded(QStringLiteral("ToolbarColorButton"), [this] { setPickerShown(!isPickerShown()); }));
    // Calls m_current during construction, so it must be callable by then. No picker exists yet,
    // so only the tint is set.
    refresh();
}

ToolbarColorButton::~ToolbarColorButton()
{
    // The popover belongs to the window; going with the toolbar still reports its close.
    delete m_popover;
}

bool ToolbarColorButton::isPickerShown() const { return m_popover && m_popover->isOpen(); }

void ToolbarColorButton::setPickerShown(bool shown)
{
    if (shown == isPickerShown())
        return;
    if (!shown) {
        // The popover exists here, since isPickerShown() was true.
        m_popover->close();
        return;
    }
    if (!m_popover) {
        m_popover = new Popover(this);
        m_popover->setObjectName(QStringLiteral("colorPopover"));
        m_picker = new ExtendedColorPicker(m_current(), m_environment.theme().themeColors(),
                                           m_environment.theme().themeColorRoles());
        m_picker->fitHeight(popoverHeight);
        connect(m_picker, &ExtendedColorPicker::selectedColorChanged, this,
                ErrorBoundary::guarded(QStringLiteral("ToolbarColorButton"), [this](const QColor& colour) {
                    // The new value is stored first; refresh() then reads it back, so the swatch
                    // shows what the owner kept.
                    m_picked(colour);
                    refresh();
                }));
        m_popover->setContent(m_picker);
        // Only the reporting: it also runs while the button goes away.
        m_popover->setOpenChanged([environment = m_environment](bool open) { environment.setPresenting(open); });
    }
    // Theme and colour may have changed since the popover was built, so both are passed on at each
    // opening.
    m_picker->setThemeColors(m_environment.theme().themeColors(), m_environment.theme().themeColorRoles());
    m_picker->setSelectedColor(m_current());
    m_popover->open();
}

void ToolbarColorButton::refresh()
{
    const QColor colour = m_current();
    setTintColor(colour);
    if (m_picker)
        m_picker->setSelectedColor(colour);
}

} // namespace ovrin
