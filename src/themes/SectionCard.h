#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;

namespace ovrin {

// The card under the theme editor's controls: a rounded rectangle filled with the grouped
// background, and the small pieces every section is built from.
class SectionCard : public QWidget {
    Q_OBJECT

public:
    explicit SectionCard(QWidget* parent = nullptr, double cornerRadius = defaultCornerRadius);

    static constexpr double defaultCornerRadius = 12;

    // A section's title: the system font of textSize + 1, semibold.
    static QLabel* title(const QString& text, double textSize, QWidget* parent = nullptr);
    // A row's symbol in the accent colour, in a frame iconSize wide.
    static QLabel* symbol(const QString& name, double textSize, double iconSize, QWidget* parent = nullptr);
    // Text in the system font of a size.
    static QLabel* text(const QString& text, double size, QWidget* parent = nullptr);
    // A hairline between rows, inset by `padding` left and right.
    static QWidget* divider(double padding, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_cornerRadius;
};

} // namespace ovrin
