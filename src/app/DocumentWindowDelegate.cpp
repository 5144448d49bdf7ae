/*
 * Splits closing in two: windowShouldClose asks and remembers a refusal to save, and
 * windowWillClose acts on it once the window really closes.
 */
#include "app/DocumentWindowDelegate.h"

#include "platform/Prompter.h"

namespace ovrin {

QCoro::Task<bool> DocumentWindowDelegate::windowShouldClose()
{
    if (!m_window || !m_window->isWindowModified())
        co_return true;
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("Do you want to save the changes?");
    alert.informativeText = QStringLiteral("Your changes will be lost if you don't save them.");
    alert.buttons = {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
    alert.cancelButton = cancel;
    alert.window = m_window;
    QPointer<DocumentWindowDelegate> self(this);
    auto asking = Prompter::shared().ask(alert);
    const int answer = co_await std::move(asking);
    // The delegate may be destroyed while the question is open, so no member may be touched before
    // this test.
    if (!self)
        co_return false;
    if (answer == dontSave) {
        m_discard = true;
        co_return true;
    }
    if (answer != save)
        co_return false;
    if (!onSave)
        co_return true;
    auto saving = onSave();
    const bool saved = co_await std::move(saving);
    // A failed save gives false, which keeps the window and its changes.
    co_return saved;
}

void DocumentWindowDelegate::windowWillClose()
{
    if (onClose)
        onClose();
    if (m_discard && onDiscard)
        onDiscard();
    // Reset so that a later close does not discard again.
    m_discard = false;
}

} // namespace ovrin
