#pragma once

#include <QWidget>

class QLabel;

namespace ovrin {

// The hint strip at the top of every resources page: an information symbol and a text in
// the system font at 12 points medium, dimmed, on a rounded grouped background spanning the
// page's width.
class ResourcesInfoLine : public QWidget {
    Q_OBJECT

public:
    // `text` begins with a space, which sets it off the symbol.
    explicit ResourcesInfoLine(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }

    static constexpr int outerPadding = 16;
    static constexpr double cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QLabel* m_label;
};

} // namespace ovrin
