#pragma once

#include <QAbstractButton>
#include <QColor>

namespace ovrin {

// One of the two tiles that open the launcher's grid ("Create New", "Open File"): a pale
// rounded rectangle in the tile's colour with a dashed outline and the tile's symbol, and
// the tile's text below.
class PresentationTile : public QAbstractButton {
    Q_OBJECT

public:
    PresentationTile(const QColor& colour, const QString& symbol, const QString& text, QWidget* parent = nullptr);

    const QColor& colour() const { return m_colour; }
    const QString& symbol() const { return m_symbol; }

    QSize sizeHint() const override;

    static constexpr double lineWidth = 2;
    static constexpr double dashLength = 5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    QString m_symbol;
};

} // namespace ovrin
