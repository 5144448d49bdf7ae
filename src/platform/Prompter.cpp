#include "platform/Prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <qcorosignal.h>

#include <utility>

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

// The answer of one box, given once: the chosen button's index when the box finishes, or its
// cancel answer when it finishes without a choice or goes away first (its window closed under
// it).
class Answer : public QObject {
    Q_OBJECT
public:
    Answer(QMessageBox* box, QList<QAbstractButton*> buttons, int cancel)
    {
        connect(box, &QMessageBox::finished, this, [this, box, buttons, cancel] {
            const int chosen = int(buttons.indexOf(box->clickedButton()));
            give(chosen < 0 ? cancel : chosen);
            box->deleteLater();
        });
        connect(box, &QObject::destroyed, this, [this, cancel] { give(cancel); });
    }

Q_SIGNALS:
    void given(int index);

private:
    void give(int index)
    {
        if (std::exchange(m_given, true))
            return;
        Q_EMIT given(index);
    }

    bool m_given = false;
};

// The boxes open now.
QList<QPointer<QMessageBox>>& openBoxes()
{
    static QList<QPointer<QMessageBox>> boxes;
    return boxes;
}

// The box holding the whole application while it is up; `released` once, when it is answered
// or goes away.
class Hold : public QObject {
    Q_OBJECT
public:
    static Hold& shared()
    {
        static Hold hold;
        return hold;
    }

    bool isHeld() const { return m_held; }

    void take(QMessageBox* box)
    {
        m_held = true;
        connect(box, &QDialog::finished, this, &Hold::release, Qt::UniqueConnection);
        connect(box, &QObject::destroyed, this, &Hold::release, Qt::UniqueConnection);
    }

Q_SIGNALS:
    void released();

private:
    void release()
    {
        if (!std::exchange(m_held, false))
            return;
        Q_EMIT released();
    }

    bool m_held = false;
};

// The widget's window while it is shown and not minimised.
QWidget* shownWindow(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    return window && window->isVisible() && !window->isMinimized() ? window : nullptr;
}

// Where a box about no particular window sits: above the active window, else above a shown
// window of the application. A box without a parent hangs from the window system's hidden
// leader window, so a click on any window puts it behind while typing goes on.
QWidget* parentWithout()
{
    if (QWidget* active = shownWindow(QApplication::activeWindow()))
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if ((type == Qt::Window || type == Qt::Dialog) && shownWindow(widget) == widget)
            return widget;
    }
    return nullptr;
}

} // namespace

Prompter& Prompter::shared()
{
    return SharedInstance<Prompter>::get([] { return new Prompter; });
}

QCoro::Task<int> Prompter::ask(Alert alert)
{
    // One question has the keys: while one holds the application, the others wait for its answer.
    while (Hold::shared().isHeld())
        co_await qCoro(&Hold::shared(), &Hold::released);
    if (alert.buttons.isEmpty())
        alert.buttons = {QStringLiteral("OK")};
    if (alert.holdsApplication) {
        // The questions open now would be left under this one, neither taking the keys: each
        // finishes without a choice, answered by its cancel button (a close would be refused by
        // a box that has none).
        const QList<QPointer<QMessageBox>> open = openBoxes();
        for (const QPointer<QMessageBox>& other : open)
            if (other)
                other->done(QDialog::Rejected);
    }
    QWidget* about = shownWindow(alert.window.data());
    QWidget* parent = about ? about : parentWithout();
    // The window it is about comes forward, so the question is seen where the person looks.
    if (about)
        about->raise();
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
    // A lone OK is its own cancel; else only the button named for it.
    const int cancel = buttons.size() == 1 ? 0 : alert.cancelButton;
    if (QAbstractButton* escape = buttons.value(cancel))
        box->setEscapeButton(escape);
    Answer answer(box, buttons, buttons.value(cancel) ? cancel : Alert::dismissed);
    if (alert.holdsApplication) {
        Hold::shared().take(box);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    } else {
        box->open();
    }
    openBoxes().removeAll(nullptr);
    openBoxes().append(box);
    // The question takes the keys, also when its window was not the active one.
    box->activateWindow();
    const int index = co_await qCoro(&answer, &Answer::given);
    co_return index;
}

} // namespace ovrin

#include "Prompter.moc"
