#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace ovrin {

class SegmentedControl;

// What both editor inspectors are: a large segmented picker of "Director" (0) and "Context"
// (1) above the chosen tab's content, which changes at once. The Director panel is handed in;
// the context tab is the "Coming Soon" placeholder. Each inspector is made afresh on a mode
// switch, so it starts at "Director".
class InspectorTabHost : public QWidget {
    Q_OBJECT
public:
    InspectorTabHost(QWidget* directorPanel, std::optional<QColor> tint, QWidget* parent = nullptr);

    int selectedInspectorView() const { return m_selected; }
    // Any value other than 0 and 1 shows nothing.
    void setSelectedInspectorView(int value);

    SegmentedControl* picker() const { return m_picker; }
    QWidget* directorPanel() const { return m_director; }
    QWidget* contextPanel() const { return m_context; }

private:
    SegmentedControl* m_picker;
    QWidget* m_director;
    QWidget* m_context;
    int m_selected = 0;
};

} // namespace ovrin
