#pragma once

#include <QLabel>
#include <QRect>
#include <QTimer>

namespace ovrin {

// A short note shown for a few seconds under a field's caret, where the person sees it, saying
// why the field did not take what it was given. One per field: a new note replaces the one shown.
// It is a tool-tip window of the field's own, so no key press or mouse move of the person takes it away before it is read,
// and it is announced to assistive technology as an alert.
class FieldNotice : public QLabel {
public:
    static constexpr int shownFor = 6000;

    // Shows `text` under `caret` (a rectangle in `field`'s coordinates), at the edge of what the
    // field shows when the caret lies outside it.
    static void say(QWidget* field, const QRect& caret, const QString& text);
    // The part of `field` that the widgets around it leave to be seen (a scroll area's viewport
    // cuts what lies out of view), in its own coordinates; empty when none.
    static QRect visiblePart(const QWidget* field);
    // The note of `field` on the screen now; none when it shows none.
    static FieldNotice* shownOn(const QWidget* field);

private:
    explicit FieldNotice(QWidget* field);

    QTimer m_hide;
};

} // namespace ovrin
