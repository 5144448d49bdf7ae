#pragma once

#include "app/WindowCloseDelegate.h"

namespace ovrin {

// The presenter window's close delegate, which also reports the user's close request, the
// close and the full-screen transitions on standard output.
class PresentationWindowDelegate : public WindowCloseDelegate {
    Q_OBJECT
public:
    PresentationWindowDelegate(QWidget* window, std::function<void()> onClose);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void windowShouldClose() override;
    void windowWillClose() override;
};

} // namespace ovrin
