#pragma once

#include "themes/PickerButton.h"
#include "ui/Popover.h"

#include <QPointer>
#include <QString>

namespace ovrin {

class FontPickerPopover;

// The current font family as a small button; a click opens the list of families in the
// application's popover. Choosing a family reports its display name through fontSelected
// (also when it is the current one) and closes the list.
class FontPickerButton : public PickerButton {
    Q_OBJECT

public:
    FontPickerButton(double textSize, const QString& currentFont, QWidget* parent = nullptr);

    QString currentFont() const { return text(); }
    void setCurrentFont(const QString& family);

    // The list while it is open.
    Popover* popover() const { return m_popover; }
    FontPickerPopover* list() const;
    bool showsPicker() const { return m_popover && m_popover->isVisible(); }

Q_SIGNALS:
    void fontSelected(const QString& family);

private:
    void togglePicker();

    QPointer<Popover> m_popover;
};

} // namespace ovrin
