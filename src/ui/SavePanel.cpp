#include "ui/SavePanel.h"

#include <QFileDialog>
#include <QPointer>

#include <qcorosignal.h>

namespace ovrin {

QCoro::Task<std::optional<QString>> SavePanel::ask(QWidget* parent, QString folder, QString fileName, QString filter,
                                                   QString suffix)
{
    auto* dialog = new QFileDialog(parent, QString(), folder, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(suffix);
    dialog->selectFile(fileName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    QString path = dialog->selectedFiles().constFirst();
    // The filter alone does not add the suffix to a name typed with another one.
    const QString dotted = QLatin1Char('.') + suffix;
    if (!path.endsWith(dotted, Qt::CaseInsensitive))
        path += dotted;
    co_return path;
}

} // namespace ovrin
