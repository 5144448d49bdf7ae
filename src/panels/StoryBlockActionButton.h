#pragma once

#include <QAbstractButton>

namespace ovrin {

// The "Slide" and "Jumpstart" buttons of a story-block container: a symbol and a title on a
// rounded fill, flat for `neutral`, a gold-to-accent gradient for `highlight`. No hover or
// pressed look of its own.
class StoryBlockActionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { neutral, highlight };

    StoryBlockActionButton(const QString& title, const QString& systemImage, Style style, double height, double fontSize,
                           QWidget* parent = nullptr);

    Style style() const { return m_style; }
    QString systemImage() const { return m_systemImage; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double cornerRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString m_systemImage;
    Style m_style;
    double m_height;
    double m_fontSize;
};

} // namespace ovrin
