#pragma once

#include <QLayout>
#include <QList>

#include <optional>

namespace ovrin {

// An adaptive grid: as many columns of at least `minimumColumnWidth` as the width allows
// (each at most `maximumColumnWidth` when one is set), `columnSpacing` apart, rows
// `rowSpacing` apart, each item centred in its cell at its own size (an item that expands
// horizontally takes the cell's width). A section row (a header) takes the full width and
// starts a new row. Its height follows its width, so it serves inside a scroll area.
class AdaptiveGridLayout : public QLayout {
    Q_OBJECT

public:
    AdaptiveGridLayout(int minimumColumnWidth, std::optional<int> maximumColumnWidth, int columnSpacing, int rowSpacing,
                       QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    // A full-width row; the cells after it start a new row.
    void addSectionRow(QWidget* widget);
    // Removes every item; its widget is hidden and deleted once control returns to the event loop.
    void clear();

    // The number of columns that fit in a width (inside the margins).
    int columnCount(int width) const;

    int minimumColumnWidth() const { return m_minimumColumnWidth; }
    std::optional<int> maximumColumnWidth() const { return m_maximumColumnWidth; }
    int columnSpacing() const { return m_columnSpacing; }
    int rowSpacing() const { return m_rowSpacing; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        bool sectionRow;
    };
    // Places the items in `rect` (only measuring when `apply` is false); gives the height used.
    int arrange(const QRect& rect, bool apply) const;
    static int itemHeight(QLayoutItem* item, int width);

    QList<Entry> m_entries;
    int m_minimumColumnWidth;
    std::optional<int> m_maximumColumnWidth;
    int m_columnSpacing;
    int m_rowSpacing;
};

} // namespace ovrin
