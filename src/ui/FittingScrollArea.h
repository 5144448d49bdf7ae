#pragma once

#include <QScrollArea>

namespace ovrin {

// A scroll area without bars or frame that asks for the size of what it holds (its height
// at the area's width), so a content around it takes its content's height up to its own cap
// and scrolls only beyond that.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT

public:
    // `fallbackWidth` is the width asked for before the area has been laid out.
    explicit FittingScrollArea(int fallbackWidth, QWidget* parent = nullptr);

    // A page that must not scroll is only cut at the bottom when it is taller than the room.
    void setScrollable(bool scrollable) { m_scrollable = scrollable; }
    bool isScrollable() const { return m_scrollable; }

    // Holds the content on the background around it (setWidget would fill it in the window colour).
    void setContent(QWidget* content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    // Its content's height at a width, so a layout sizes it for the width it really gives.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_fallbackWidth;
    bool m_scrollable = true;
};

} // namespace ovrin
