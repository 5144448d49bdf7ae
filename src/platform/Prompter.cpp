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

// The answer of one box, given once: the chosen button's index when the box finishes, or
// the last button's when the box goes away first (its window closed under it).
class Answer : public QObject {
    Q_OBJECT
public:
    Answer(QMessageBox* box, QList<QAbstractButton*> buttons)
    {
        connect(box, &QMessageBox::finished, this, [this, box, buttons] {
            give(int(buttons.indexOf(box->clickedButton())), int(buttons.size()));
            box->deleteLater();
        });
        connect(box, &QObject::destroyed, this, [this, count = int(buttons.size())] { give(-1, count); });
    }

Q_SIGNALS:
    void given(int index);

private:
    void give(int index, int count)
    {
        if (m_given)
            return;
        m_given = true;
        Q_EMIT given(index < 0 ? count - 1 : index);
    }

    bool m_given = false;
};

} // namespace

Prompter& Prompter::shared()
{
    return SharedInstance<Prompter>::get([] { return new Prompter; });
}

QCoro::Task<int> Prompter::ask(Alert alert)
{
    if (alert.buttons.isEmpty())
        alert.buttons = {QStringLiteral("OK")};
    // Over the window it is about, else the active window; a hidden one (a box just answered)
    // would take the alert with it.
    auto* about = qobject_cast<QWidget*>(alert.window.data());
    QWidget* parent = about && about->isVisible() ? about : QApplication::activeWindow();
    if (parent && !parent->isVisible())
        parent = nullptr;
    // The window it is about comes forward, so the question is seen where the person looks.
    if (parent && parent == about)
        parent->raise();
    auto* box = new QMessageBox(iconFor(alert.style), QApplication::applicationName(), alert.message,
                                QMessageBox::NoButton, parent);
    box->setInformativeText(alert.informativeText);
    if (alert.selectableText)
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QList<QAbstractButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.append(box->addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
    box->setDefaultButton(
        qobject_cast<QPushButton*>(buttons.value(alert.defaultButton, buttons.first())));
    // Closing the box answers with the last button, so every answer names a button.
    box->setEscapeButton(buttons.last());
    Answer answer(box, buttons);
    box->open();
    // The question takes the keys, also when its window was not the active one.
    box->activateWindow();
    const int index = co_await qCoro(&answer, &Answer::given);
    co_return index;
}

} // namespace ovrin

#include "Prompter.moc"
