#pragma once

#include <QWidget>

class QLabel;

namespace ovrin {

// The placeholder panel of features not yet offered: a storm symbol, "Coming Soon" and a line
// pointing to the feedback form, centred between two spacers.
class ComingSoonView : public QWidget {
    Q_OBJECT

public:
    ComingSoonView(double titleFontSize, double generalFontSize, QWidget* parent = nullptr);

    double titleFontSize() const { return m_titleFontSize; }
    double generalFontSize() const { return m_generalFontSize; }

private:
    double m_titleFontSize;
    double m_generalFontSize;
};

} // namespace ovrin
