#pragma once

#include <QScrollArea>

namespace ovrin {

// A window's whole inside, held so that the window can yield to a screen smaller than what it
// holds (see WindowPlacement): the content is laid out at its least size or larger, and scrolls
// only while the window is smaller than that, its bars showing then alone. It asks for its
// content's size as far as the screen's room allows, so a window that takes its layout's size
// (one of fixed size) fits the screen, and it follows each change of that size. The area is no
// stop of the keys, nor drawn: what it holds looks as it would without it.
class YieldingScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit YieldingScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseBars();
};

} // namespace ovrin
