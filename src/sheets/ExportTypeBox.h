#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

namespace ovrin {

// A large clickable choice of the share and arc export popovers: an icon, the title (a file
// extension) over a one-line description, all in the tint, on a faded fill of it inside a
// dashed outline. The whole padded rectangle takes the click, which runs the export function
// once; it grows slightly under the pointer and is never disabled.
class ExportTypeBox : public QAbstractButton {
    Q_OBJECT

public:
    // A system symbol set at 18 points, or an image of the resources stretched over the whole
    // icon frame and drawn in the tint.
    struct Icon {
        QString name;
        bool namedImage = false;
        static Icon symbol(const QString& name) { return {name, false}; }
        static Icon image(const QString& name) { return {name, true}; }
    };

    ExportTypeBox(std::function<void()> exportFunction, const QColor& tintColor, const QString& title,
                  const QString& subtitle, Icon icon, QWidget* parent = nullptr);

    QColor tintColor() const { return m_tintColor; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    Icon icon() const { return m_icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int padding = 10;
    static constexpr int spacing = 6;
    static constexpr int iconFrame = 32;
    static constexpr int textSpacing = 2;
    static constexpr double cornerRadius = 16;
    static constexpr double lineWidth = 2.8;
    static constexpr double dashLength = 8;
    static constexpr double fillOpacity = 0.15;
    static constexpr double hoverScale = 1.02;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    QFont subtitleFont() const;

    QColor m_tintColor;
    QString m_title;
    QString m_subtitle;
    Icon m_icon;
};

} // namespace ovrin
