#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QList>
#include <QWidget>

namespace ovrin {

class VariableFont;

// The list of the seventeen font families, each name drawn in its own typeface at the
// regular weight brought into the family's range (the system font where the face cannot be
// made), the current family marked with a checkmark. A click reports the family's display
// name; the popover's owner closes it.
class FontPickerPopover : public QWidget {
    Q_OBJECT

public:
    FontPickerPopover(double textSize, double paddingSize, const QString& currentFont, QWidget* parent = nullptr);

    // The row of each family, in the families' order; the one with the checkmark carries
    // this property set true.
    static constexpr const char* currentProperty = "current";
    // The row of each family, in the families' order.
    QList<QAbstractButton*> rows() const { return m_rows; }
    // The font a family's row is drawn in.
    static QFont rowFont(VariableFont family, double textSize);

    static constexpr int minimumWidth = 260;
    static constexpr int maximumHeight = 300;
    static constexpr int idealHeight = 270;

    QSize sizeHint() const override { return {minimumWidth, idealHeight}; }

Q_SIGNALS:
    void selected(const QString& family);

private:
    QList<QAbstractButton*> m_rows;
};

} // namespace ovrin
