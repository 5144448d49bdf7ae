#pragma once

#include "theme/Theme.h"
#include "ui/FocusRing.h"
#include "ui/ThemeMiniature.h"

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace ovrin {

// One theme of the picker: a 100 x 120 preview of the theme's two schemes split along the
// diagonal, each half with three sample lines in the theme's h1, quote and body styles, and
// the name under it (wrapped within the preview's width). A selected card carries an outline
// in the accent colour. It is a button named after its theme: a click anywhere on it (or
// Return or Space while it has the keys) runs onSelect; it has no
// hover effect.
class ThemePickerCard : public QAbstractButton, public FocusRing::Shaped {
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
    // Round the whole card, name and all, clear of a selected card's outline.
    FocusRing::Outline focusRingOutline() const override { return {QRectF(rect()), cornerRadius + outlineRoom}; }

    static constexpr double previewWidth = ThemeMiniature::width;
    static constexpr double previewHeight = ThemeMiniature::height;
    static constexpr double cornerRadius = ThemeMiniature::cornerRadius;
    static constexpr double outlineWidth = 3;
    // Room around the preview for the outer half of the outline.
    static constexpr int outlineRoom = 2;
    static constexpr int nameSpacing = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont nameFont() const;
    // The name's lines, wrapped at word boundaries (anywhere within a longer word).
    QStringList nameLines() const;
    // Where the name's first line starts, under the preview.
    QPointF nameTopLeft() const;

    Theme m_theme;
    QString m_themeName;
    bool m_isSelected;
};

} // namespace ovrin
