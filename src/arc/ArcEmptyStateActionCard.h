#pragma once

#include <QAbstractButton>
#include <QColor>

class QLabel;

namespace ovrin {

// One way to begin an empty arc: a symbol in the card's colour, a title and a description,
// on a rounded card; under the pointer the card fills with its colour and the texts turn
// white. `width` is the row's width; the card is 20 wider with its padding.
class ArcEmptyStateActionCard : public QAbstractButton {
    Q_OBJECT

public:
    ArcEmptyStateActionCard(const QString& title, const QString& description, const QString& systemIcon,
                            const QColor& color, int width, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);
    QColor color() const { return m_color; }

    static constexpr double cornerRadius = 20;
    // The most lines the description shows, the last one elided.
    static constexpr int descriptionLines = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();

    QString m_systemIcon;
    QColor m_color;
    bool m_hovered = false;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_description;
};

} // namespace ovrin
