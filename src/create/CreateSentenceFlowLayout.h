#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

namespace ovrin {

// One child of a flow pass and its size hint, measured once per pass.
struct CreateSentenceFlowElement {
    QLayoutItem* item = nullptr;
    QSize size;
};

// One row of a flow pass: its children, their widths with the spacings between them, and
// the height of the tallest.
struct CreateSentenceFlowRow {
    QList<CreateSentenceFlowElement> elements;
    int width = 0;
    int height = 0;
};

// Lays out its children like the words of running text: left to right, a new row when the
// next child would not fit, each child at its size hint (never shrunk or clipped) and
// centred vertically in its row. The height follows the width. The spacings are its own;
// hidden children take no place.
class CreateSentenceFlowLayout : public QLayout {
public:
    explicit CreateSentenceFlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
    ~CreateSentenceFlowLayout() override;

    int horizontalSpacing() const { return m_horizontalSpacing; }
    int verticalSpacing() const { return m_verticalSpacing; }

    // The rows for a maximum row width; a child wider than it gets a row of its own.
    QList<CreateSentenceFlowRow> computeRows(int maximumWidth) const;
    // The size the rows need: the widest row (not the offer) and the rows' heights with the
    // spacing between them.
    QSize sizeForWidth(int maximumWidth) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int m_horizontalSpacing;
    int m_verticalSpacing;
    QList<QLayoutItem*> m_items;
};

} // namespace ovrin
