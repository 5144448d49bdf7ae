#pragma once

#include "theme/Theme.h"
#include "ui/ThemeMiniature.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace ovrin {

// One theme of the picker: a 100 x 120 preview of the theme's two schemes split along the
// diagonal, each half with three sample lines in the theme's h1, quote and body styles, and
// the name under it (wrapped within the preview's width). A selected card carries an outline
// in the accent colour. A click anywhere on it runs onSelect; it has no hover effect.
class ThemePickerCard : public QWidget {
    Q_OBJECT

public:
    ThemePickerCard(const Theme& theme, const QString& themeName, bool isSelected, std::function<void()> onSelect,
                    QWidget* parent = nullptr);

    const Theme& theme() const { return m_theme; }
    QString themeName() const { return m_themeName; }
    bool isSelected() const { return m_isSelected; }

    // Where the preview lies in the card.
    static QRectF previewRect();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double previewWidth = ThemeMiniature::width;
    static constexpr double previewHeight = ThemeMiniature::height;
    static constexpr double cornerRadius = ThemeMiniature::cornerRadius;
    static constexpr double outlineWidth = 3;
    // Room around the preview for the outer half of the outline.
    static constexpr int outlineRoom = 2;
    static constexpr int nameSpacing = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont nameFont() const;
    // The name's lines, wrapped at word boundaries (anywhere within a longer word).
    QList<std::pair<QString, QRectF>> nameLines() const;

    Theme m_theme;
    QString m_themeName;
    bool m_isSelected;
    std::function<void()> m_onSelect;
    bool m_pressed = false;
};

} // namespace ovrin
