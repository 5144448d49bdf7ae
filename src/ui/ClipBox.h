#pragma once

#include "ui/Motion.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace ovrin {

// A box showing the top of its one content widget, as much of it as the box's own height,
// which can move along a curve: content that opens grows into view, content that closes
// shrinks away, a change of the content's height glides. The content is laid out at its full
// height and clipped, never squeezed. Whether the content and its parts show is decided at
// once; only the look follows.
class ClipBox : public QWidget {
    Q_OBJECT
public:
    explicit ClipBox(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    bool isOpen() const { return !m_content->isHidden(); }
    // Shows or hides the content; with a curve, and once on screen, the box grows from
    // nothing as the content fades in, or shrinks to nothing as a picture of it fades out.
    void setOpen(bool open, const std::optional<Curve>& curve = std::nullopt);
    // Runs a change of the content's parts; with a curve, and once on screen, the box's
    // height moves from where it is to the content's new height (without one, a motion under
    // way goes on to it). Parts that go in the change name this box as their stage, so their
    // pictures are clipped with it.
    void change(const std::optional<Curve>& curve, const std::function<void()>& apply);
    bool isMoving() const { return m_motion; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The content's full height at a width, whether or not it shows.
    int contentHeight(int width) const;
    int targetHeight(int width) const;
    bool isOnScreen() const;
    void placeContent();

    QWidget* m_content;
    QPointer<QVariantAnimation> m_motion;
    // The height a motion starts from, and how far along it is (a spring may pass 1).
    double m_from = 0;
    double m_fraction = 1;
};

} // namespace ovrin
