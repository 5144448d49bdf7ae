#pragma once

#include <QAbstractButton>

class QLabel;

namespace ovrin {

// "First time?" / "Get a quick tour.": the capsule that opens the arc tutorial.
class ArcEmptyStateHelpPill : public QAbstractButton {
    Q_OBJECT

public:
    explicit ArcEmptyStateHelpPill(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();

    bool m_hovered = false;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
};

} // namespace ovrin
