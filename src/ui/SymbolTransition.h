#pragma once

#include "ui/Motion.h"

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>

class QPainter;
class QVariantAnimation;
class QWidget;

namespace ovrin {

// The replace effect of a symbol drawn by a widget: when the symbol changes, the old one
// shrinks and fades as the new one grows in with a small bounce. The widget names its symbol
// whenever it may have changed and paints through paint(); it is repainted while the
// replace runs. A change before the widget is on screen shows at once.
class SymbolTransition : public QObject {
    Q_OBJECT
public:
    static constexpr Spring spring{0.35, 0.6};

    explicit SymbolTransition(QWidget* widget);

    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    bool isReplacing() const { return m_replace; }

    // Draws the symbols showing now centred on `centre`, each picture made by `pictureOf`.
    void paint(QPainter& painter, QPointF centre, const std::function<QPixmap(const QString&)>& pictureOf) const;

private:
    QWidget* m_widget;
    QString m_symbol;
    QString m_previous;
    QPointer<QVariantAnimation> m_replace;
    double m_progress = 1;
};

} // namespace ovrin
