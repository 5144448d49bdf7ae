#pragma once

#include <QAbstractButton>

class QPainter;

namespace ovrin {

// One suggested answer of a drafting question: a painted row with a circle (a filled check
// when selected) and the answer's text wrapped to its full height. The whole row takes the
// click; its look follows `isSelected` alone, never the pointer.
class ArcDraftingQuestionOptionRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 20;
    static constexpr int minimumHeight = 50;
    static constexpr int verticalPadding = 8;
    static constexpr int horizontalPadding = 12;
    static constexpr int spacing = 12;
    static constexpr double symbolSize = 20;
    static constexpr double titleSize = 15;

    ArcDraftingQuestionOptionRow(const QString& title, bool isSelected, QWidget* parent = nullptr);

    QString title() const { return text(); }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    // The rounded box behind a row, and behind the question card and the written answer too:
    // a wash and an outline of "CurtainRed" when highlighted, of gray otherwise.
    static void paintBox(QPainter& painter, const QRectF& bounds, bool highlighted);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect titleRect(const QRect& bounds) const;
    // The answer's lines at a width of the row, wrapped at word boundaries or, for a word too long, anywhere.
    QStringList titleLines(int width) const;

    bool m_isSelected;
};

} // namespace ovrin
