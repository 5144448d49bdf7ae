#pragma once

#include <QColor>
#include <QColorDialog>
#include <QPointer>
#include <QToolButton>



namespace ovrin {

// A colour well: a rounded swatch of the colour that opens the colour dialog (no opacity).
// The colour belongs to the caller: setColor shows it and never reports; a colour the user
// picks in the dialog is shown and reported through colorPicked, once per change.
class ColorWell : public QToolButton {
    Q_OBJECT

public:
    explicit ColorWell(const QColor& color = QColor(Qt::white), QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The dialog, once opened.
    QColorDialog* colorDialog() const { return m_dialog; }
    void openColorDialog();

    // Exact equality of two colours' values, whatever model they were made in.
    static bool sameColor(const QColor& a, const QColor& b);

    static constexpr QSize swatchSize{38, 22};

Q_SIGNALS:
    void colorPicked(const QColor& color);

private:
    void refresh();

    QColor m_color;
    QPointer<QColorDialog> m_dialog;
    bool m_syncingDialog = false;
};

} // namespace ovrin
