/*
 * Builds the talks page on the shared placeholder frame and runs its legal notice. A click on the
 * notice button flips the shown flag; turning it on starts a coroutine that asks through the
 * shared prompter and turns the flag off once the alert is answered. The flag is therefore the
 * state that ties the button, the setter and the coroutine together.
 */
#include "launcher/ResourcesTalksView.h"

#include "launcher/BannerButton.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "platform/Prompter.h"

#include <QPointer>

namespace ovrin {

const QString ResourcesTalksView::infoText = QStringLiteral(" Understand how great talks are structured.");
const QString ResourcesTalksView::legalNotice = QStringLiteral(
    "Talks in this section are presented as original, educational analyses of publicly available presentations.\n\n"
    "All rights to the original talks belong to their respective owners. Ovrin is not affiliated with or endorsed "
    "by the speakers or events.");

namespace {

// A free function because the base constructor needs the button before this class's own members
// exist.
BannerButton* makeNoticeButton()
{
    QColor fill = NamedColors::curtainRed();
    fill.setAlphaF(0.2f);
    auto* button = new BannerButton({QStringLiteral("checkmark.seal.text.page.fill"), QObject::tr("Copyright & legal notice"),
                                     NamedColors::curtainRed(), QString(), QStringLiteral("arrow.up.right"),
                                     NamedColors::curtainRed(), fill, BannerButton::Shape::capsule,
                                     QMargins(16, 6, 16, 6)});
    // The constructor finds the button again by this name, so the two strings must match.
    button->setObjectName(QStringLiteral("legalNoticeButton"));
    return button;
}

} // namespace

ResourcesTalksView::ResourcesTalksView(bool showLegalAlert, QString legalMessage, QWidget* parent)
    : ResourcesPlaceholderPage(infoText, makeNoticeButton(), parent)
    , m_showLegalAlert(showLegalAlert)
    , m_legalMessage(std::move(legalMessage))
{
    setObjectName(QStringLiteral("resourcesTalksView"));
    // The base has already put the button into its content widget; findChild searches all levels
    // below the page, so it is reached there.
    m_noticeButton = findChild<BannerButton*>(QStringLiteral("legalNoticeButton"));
    connect(m_noticeButton, &QAbstractButton::clicked, this, &ResourcesTalksView::toggleLegalAlert);
}

void ResourcesTalksView::toggleLegalAlert() { setShowLegalAlert(!m_showLegalAlert); }

void ResourcesTalksView::setShowLegalAlert(bool show)
{
    if (show == m_showLegalAlert)
        return;
    m_showLegalAlert = show;
    if (!show)
        return;
    // The alert can outlive the page, so the coroutine holds a pointer that turns null when the
    // page is destroyed.
    QPointer<ResourcesTalksView> self(this);
    ErrorBoundary::spawn(this, QStringLiteral("Legal notice"), [self]() -> QCoro::Task<> {
        Alert alert;
        alert.message = tr("Editorial Analysis");
        alert.informativeText = self->m_legalMessage;
        alert.buttons = {tr("Understood")};
        alert.window = self;
        QCoro::Task<int> asking = Prompter::shared().ask(alert);
        co_await std::move(asking);
        // Lets the next click go from false to true and ask again.
        if (self)
            self->m_showLegalAlert = false;
    });
}

} // namespace ovrin
