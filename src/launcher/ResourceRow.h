#pragma once

#include <QPushButton>

namespace ovrin {

// One row of the compact resources list: a red symbol, the title at 17 points medium, and a
// chevron at the trailing edge, on a bordered button as wide as the list.
class ResourceRow : public QPushButton {
    Q_OBJECT

public:
    ResourceRow(const QString& icon, const QString& title, QWidget* parent = nullptr);

    const QString& icon() const { return m_icon; }
    const QString& title() const { return m_title; }

    QSize sizeHint() const override;

private:
    QString m_icon;
    QString m_title;
};

} // namespace ovrin
