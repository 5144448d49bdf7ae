#include "render/PresentationWindow.h"

#include "platform/Prompter.h"
#include "platform/Text.h"

#include "ui/FocusIndicator.h"

#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ovrin {

PresentationWindow::PresentationWindow(PresentationDocument& document, std::optional<qsizetype> startIndex,
                                       QWidget* parent)
    : AppWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_view(new PresentationWindowView(document, startIndex, this))
{
    setObjectName(QStringLiteral("presentationWindow"));
    setWindowTitle(text::elided(document.presentation().title) + QStringLiteral(" - Presenting"));
    // The audience sees this window: no focus ring, however the keys opened or moved in it.
    FocusIndicator::setShowsNoFocus(this);
    // Nor any alert: one raised about no window while the presentation is up stays with the editor.
    keepAlertsOff(this);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
}

void PresentationWindow::showOn(QScreen* screen)
{
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    show();
    QTimer::singleShot(fullScreenDelay, this, [this] {
        if (isVisible())
            showFullScreen();
    });
}

} // namespace ovrin
