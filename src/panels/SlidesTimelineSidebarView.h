#pragma once

#include <QWidget>

namespace ovrin {

class PresentationInspectorContentView;
class PresentationViewModel;

// The left column of an editor window in slides mode: the slides sidebar, inset by 8 at the
// sides and the top, fresh (nothing collapsed) each time the window enters slides mode.
class SlidesTimelineSidebarView : public QWidget {
    Q_OBJECT
public:
    explicit SlidesTimelineSidebarView(PresentationViewModel& viewModel, QWidget* parent = nullptr);

    PresentationInspectorContentView* sidebar() const { return m_sidebar; }

    static constexpr int padding = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PresentationInspectorContentView* m_sidebar;
};

} // namespace ovrin
