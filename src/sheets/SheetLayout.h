#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace ovrin {

// The pieces every sheet and popover content shares: its title, its plain text lines and
// keeping the window around it at the content's size.
class SheetLayout {
public:
    // The 18-point bold title; the caller pads it.
    static QLabel* title(const QString& text, QWidget* parent);
    // A plain line of text in the interface font.
    static QLabel* text(const QString& text, double size, int weight, const QColor& colour, QWidget* parent);
    // Resizes the popover (or the lone window) holding a content to the content's size once
    // its page or mode changed; a window the content is only part of is left alone.
    static void fitWindow(QWidget* content);

    // The side padding of every content stack.
    static constexpr int sidePadding = 12;
};

} // namespace ovrin
