#include "platform/Prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <qcorosignal.h>

namespace ovrin {

namespace {

QMessageBox::Icon iconFor(Alert::Style style)
{
    switch (style) {
    case Alert::Style::warning:
        return QMessageBox::Warning;
    case Alert::Style::critical:
        return QMessageBox::Critical;
    case Alert::Style::informational:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

Prompter& Prompter::shared()
{
    return SharedInstance<Prompter>::get([] { return new Prompter; });
}

QCoro::Task<int> Prompter::ask(Alert alert)
{
    if (alert.buttons.isEmpty())
        alert.buttons = {QStringLiteral("OK")};
    auto* box = new QMessageBox(iconFor(alert.style), QApplication::applicationName(), alert.message,
                                QMessageBox::NoButton, QApplication::activeWindow());
    box->setInformativeText(alert.informativeText);
    QList<QAbstractButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.append(box->addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    // Closing the box answers with the last button, so every answer names a button.
    box->setEscapeButton(buttons.last());
    box->open();
    co_await qCoro(box, &QMessageBox::finished);
    const int index = int(buttons.indexOf(box->clickedButton()));
    box->deleteLater();
    co_return index < 0 ? int(buttons.size()) - 1 : index;
}

} // namespace ovrin
