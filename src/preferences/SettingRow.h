#pragma once

#include <QWidget>

class QLabel;

namespace ovrin {

// A row of the Editor and Director tabs: the setting's title over an explanation that wraps
// onto as many lines as it needs, and the control in a 150-wide frame at the trailing edge.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    SettingRow(const QString& title, const QString& explanation, QWidget* control, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* explanationLabel() const { return m_explanation; }

    static constexpr int controlWidth = 150;

    // The thin line between the settings of a tab.
    static QWidget* divider(Qt::Orientation orientation = Qt::Horizontal);

private:
    QLabel* m_title;
    QLabel* m_explanation;
};

} // namespace ovrin
