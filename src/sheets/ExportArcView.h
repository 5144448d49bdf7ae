#pragma once

#include <QWidget>

#include <functional>

namespace ovrin {

class ExportTypeBox;

// The content of the editor's Export Arc popover: the print and digital versions of the arc,
// both announced as coming soon. A click on a box runs the editor's action for it. Stateless.
class ExportArcView : public QWidget {
    Q_OBJECT

public:
    ExportArcView(std::function<void()> printFunction, std::function<void()> digitalFunction, QWidget* parent = nullptr);

    ExportTypeBox* printBox() const { return m_print; }
    ExportTypeBox* digitalBox() const { return m_digital; }

    static constexpr int minimumWidth = 300;
    static constexpr int maximumHeight = 260;

private:
    ExportTypeBox* m_print;
    ExportTypeBox* m_digital;
};

} // namespace ovrin
