#pragma once

#include <QList>
#include <QWidget>

namespace ovrin {

// Controls side by side without spacing on one quiet capsule, 34 high, with a thin divider
// between each two neighbours.
class ToolbarButtonGroup : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarButtonGroup(const QList<QWidget*>& items, QWidget* parent = nullptr);

    static constexpr int dividerInset = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ovrin
