#pragma once

#include <QWidget>

namespace ovrin {

// Holds one widget as wide as it is offered up to a cap, centred beyond it, at the height the
// widget needs for that width (wrapped text included), centred in any height beyond that.
class CappedWidthBox : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    CappedWidthBox(int maxWidth, QWidget* content, QWidget* parent = nullptr);

    int maxWidth() const { return m_maxWidth; }
    QWidget* content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int contentHeight(int width) const;
    void place();

    int m_maxWidth;
    QWidget* m_content;
};

} // namespace ovrin
