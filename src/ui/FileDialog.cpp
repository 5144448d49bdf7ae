#include "ui/FileDialog.h"

#include "ui/WindowPlacement.h"

#include <QFileDialog>

#include <qcorosignal.h>

namespace ovrin {

namespace {

// The answer of one dialog, given once. An awaited signal resumes its coroutine on a later
// turn of the event loop, when the dialog may be gone: the choice travels in the signal.
class Answer : public QObject {
    Q_OBJECT
public:
    explicit Answer(QFileDialog* dialog)
    {
        connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
            const QStringList chosen = dialog->selectedFiles();
            dialog->deleteLater();
            give(result == QDialog::Accepted && !chosen.isEmpty() ? std::optional(chosen) : std::nullopt);
        });
        connect(dialog, &QObject::destroyed, this, [this] { give(std::nullopt); });
    }

Q_SIGNALS:
    void given(std::optional<QStringList> chosen);

private:
    void give(std::optional<QStringList> chosen)
    {
        if (m_given)
            return;
        m_given = true;
        Q_EMIT given(std::move(chosen));
    }

    bool m_given = false;
};

} // namespace

QCoro::Task<std::optional<QStringList>> FileDialog::ask(QFileDialog* dialog)
{
    Answer answer(dialog);
    // Over the window it asks for, inside the screen, as every sheet is.
    WindowPlacement::fitOver(dialog, dialog->sizeHint());
    dialog->open();
    std::optional<QStringList> chosen = co_await qCoro(&answer, &Answer::given);
    co_return chosen;
}

} // namespace ovrin

#include "FileDialog.moc"
