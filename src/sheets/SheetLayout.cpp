/*
 * Makes the plain text labels that sheets share and grows or shrinks the window around a content.
 * A title is an ordinary text label with its size and weight fixed. fitWindow() settles the
 * layouts from the content outwards before it resizes.
 */
#include "sheets/SheetLayout.h"

#include "theme/SystemFont.h"
#include "ui/Popover.h"

#include <QLabel>
#include <QLayout>

namespace ovrin {

QLabel* SheetLayout::title(const QString& text, QWidget* parent)
{
    auto* label = SheetLayout::text(text, 18, QFont::Bold, QColor(), parent);
    label->setObjectName(QStringLiteral("sheetTitle"));
    return label;
}

QLabel* SheetLayout::text(const QString& text, double size, int weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::font(size, weight));
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

void SheetLayout::fitWindow(QWidget* content)
{
    QWidget* window = content->window();
    if (window != content && !qobject_cast<Popover*>(window))
        return;
    // The layouts settle first, so the new size hints are read, not the old ones.
    for (QWidget* widget = content; widget; widget = widget->parentWidget()) {
        if (widget->layout())
            widget->layout()->activate();
        // A window can have a parent widget too, so the climb ends at the window rather than at
        // null.
        if (widget == window)
            break;
    }
    window->adjustSize();
}

} // namespace ovrin
