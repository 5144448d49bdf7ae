#pragma once

#include "document/PresentationDocument.h"
#include "render/PresentationWindowView.h"

#include "ui/AppWindow.h"

#include <optional>

class QScreen;

namespace ovrin {

// The presenter's window: black, titled after the presentation, with a close button only,
// holding a PresentationWindowView. Closing it hides it; whoever opened it decides when to
// delete it.
class PresentationWindow : public AppWindow {
    Q_OBJECT
public:
    // How long after being shown the window switches to full screen, in milliseconds.
    static constexpr int fullScreenDelay = 100;

    explicit PresentationWindow(PresentationDocument& document, std::optional<qsizetype> startIndex = std::nullopt,
                                QWidget* parent = nullptr);

    PresentationWindowView* view() const { return m_view; }

    // Places the window over the whole of `screen` (none: leaves it where it is), shows it
    // and switches it to full screen fullScreenDelay later, unless it was closed meanwhile:
    // showing it again would reopen a presenter the user closed.
    void showOn(QScreen* screen);

private:
    PresentationWindowView* m_view;
};

} // namespace ovrin
