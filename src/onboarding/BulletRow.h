#pragma once

#include <QAbstractButton>
#include <QPointer>

class QVariantAnimation;

namespace ovrin {

// One row of a bullet-point list: the symbol in a 40-wide column, the bold title and the
// grey subtitle, on a rounded fill (the accent when selected). It fades in and rises into
// place when revealed; a row that cannot be chosen ignores clicks.
class BulletRow : public QAbstractButton {
    Q_OBJECT

public:
    BulletRow(QString title, QString subtitle, QString systemIcon, double bodyTextFontSize, bool selectable,
              QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& subtitle, const QString& systemIcon);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // 0: hidden, 20 below its place; 1: in place.
    double revealFraction() const { return m_reveal; }
    void reveal(double seconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF textRect(double width) const;
    int textHeight(double width) const;

    QString m_title;
    QString m_subtitle;
    QString m_icon;
    double m_fontSize;
    bool m_selectable;
    bool m_selected = false;
    double m_reveal = 0;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace ovrin
