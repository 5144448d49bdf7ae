#include "ui/SavePanel.h"

#include "ui/FileDialog.h"

#include <QFileDialog>

namespace ovrin {

QCoro::Task<std::optional<QString>> SavePanel::ask(QWidget* parent, QString folder, QString fileName, QString filter,
                                                   QString suffix)
{
    auto* dialog = new QFileDialog(parent, QString(), folder, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(suffix);
    dialog->selectFile(fileName);
    const std::optional<QStringList> chosen = co_await FileDialog::ask(dialog);
    if (!chosen)
        co_return std::nullopt;
    QString path = chosen->constFirst();
    // The filter alone does not add the suffix to a name typed with another one.
    const QString dotted = QLatin1Char('.') + suffix;
    if (!path.endsWith(dotted, Qt::CaseInsensitive))
        path += dotted;
    co_return path;
}

} // namespace ovrin
