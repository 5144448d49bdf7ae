/*
 * Opens and closes the font list under a button whose text is itself the current family. Each
 * opening builds a new popover and list, so the list is marked from the text of that moment.
 */
#include "themes/FontPickerButton.h"

#include "themes/FontPickerPopover.h"
#include "ui/Popover.h"

namespace ovrin {

FontPickerButton::FontPickerButton(double textSize, const QString& currentFont, QWidget* parent)
    : PickerButton(textSize, currentFont, parent)
{
    setObjectName(QStringLiteral("fontPickerButton"));
    connect(this, &QAbstractButton::clicked, this, &FontPickerButton::togglePicker);
}

void FontPickerButton::setCurrentFont(const QString& family)
{
    if (family == text())
        return;
    setText(family);
    updateGeometry();
    update();
}

FontPickerPopover* FontPickerButton::list() const
{
    return m_popover ? qobject_cast<FontPickerPopover*>(m_popover->content()) : nullptr;
}

void FontPickerButton::togglePicker()
{
    // A click while the popover exists only closes it.
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto* popover = new Popover(this);
    popover->setObjectName(QStringLiteral("fontPickerPopoverWindow"));
    auto* list = new FontPickerPopover(14, 10, text());
    connect(list, &FontPickerPopover::selected, this, [this, popover](const QString& family) {
        // Reported before closing; the button's own text changes only through setCurrentFont().
        Q_EMIT fontSelected(family);
        popover->close();
    });
    popover->setContent(list);
    // Deletion is deferred because this callback belongs to the popover being deleted; m_popover
    // then clears itself.
    popover->setOpenChanged([popover](bool open) {
        if (!open)
            popover->deleteLater();
    });
    m_popover = popover;
    popover->open();
}

} // namespace ovrin
