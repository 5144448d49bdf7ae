/*
 * Cross-fades a widget's drawn symbol from an old picture to a new one. setSymbol keeps both names
 * and starts a spring animation that writes a shared progress value and asks for repaints; paint
 * turns that value into opacity and scale. While no animation exists, paint draws the current
 * symbol alone at full size.
 */
#include "ui/SymbolTransition.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace ovrin {

SymbolTransition::SymbolTransition(QWidget* widget) : QObject(widget), m_widget(widget)
{
    setObjectName(QStringLiteral("symbolTransition"));
}

void SymbolTransition::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    const bool replacing = !m_symbol.isEmpty() && m_widget->isVisible();
    // A change during a replace starts from the symbol shown most.
    m_previous = m_replace && m_progress < 0.5 ? m_previous : m_symbol;
    m_symbol = symbol;
    // Comes after the choice above, which reads m_replace. Deleting stops the old run from writing
    // m_progress and clears the pointer.
    delete m_replace.data();
    m_progress = 1;
    if (replacing) {
        m_progress = 0;
        QVariantAnimation* replace = Motion::progress(Curve::of(spring), this);
        m_replace = replace;
        connect(replace, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_progress = value.toDouble();
            m_widget->update();
        });
        connect(replace, &QAbstractAnimation::finished, this, [this] {
            // The animation is deleted a little later, so a paint may still draw both symbols: at
            // 1 the old one is skipped.
            m_progress = 1;
            m_widget->update();
        });
        replace->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_widget->update();
}

void SymbolTransition::paint(QPainter& painter, QPointF centre, const std::function<QPixmap(const QString&)>& pictureOf) const
{
    const auto draw = [&](const QString& symbol, double opacity, double scale) {
        if (opacity <= 0 || scale <= 0 || symbol.isEmpty())
            return;
        const QPixmap picture = pictureOf(symbol);
        const QSizeF size = QSizeF(picture.size()) / picture.devicePixelRatio() * scale;
        const double saved = painter.opacity();
        painter.setOpacity(saved * std::min(opacity, 1.0));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(centre - QPointF(size.width(), size.height()) / 2, size), picture, QRectF(picture.rect()));
        painter.setOpacity(saved);
    };
    if (!m_replace) {
        draw(m_symbol, 1, 1);
        return;
    }
    // The old symbol is gone a little before the halfway point; the new one grows from 60 %
    // and passes its size on the spring before it settles.
    const double p = m_progress;
    draw(m_previous, 1 - std::clamp(p / 0.45, 0.0, 1.0), 1 - 0.4 * std::clamp(p, 0.0, 1.0));
    // At p = 0.35 the new symbol has opacity 0.5 and scale 0.74; at 1.1 opacity stays 1 and scale
    // reaches 1.04.
    draw(m_symbol, std::clamp((p - 0.1) / 0.5, 0.0, 1.0), 0.6 + 0.4 * p);
}

} // namespace ovrin
