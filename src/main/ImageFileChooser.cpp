#include "main/ImageFileChooser.h"

#include <QFileDialog>

namespace ovrin {

void chooseImageFile(QWidget* parent, std::function<void(const QUrl& chosen)> chosen)
{
    auto* dialog = new QFileDialog(parent, QStringLiteral("Select Image"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setToolTip(QStringLiteral("Choose an image to insert into your slide"));
    // WebP is not offered here, though dropped WebP data is accepted.
    dialog->setNameFilter(QStringLiteral("Images (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.heic *.HEIC *.gif *.GIF "
                                         "*.bmp *.BMP *.tif *.TIF *.tiff *.TIFF)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
        const QList<QUrl> urls = dialog->selectedUrls();
        chosen(result == QDialog::Accepted && !urls.isEmpty() ? urls.first() : QUrl());
    });
    dialog->open();
}

} // namespace ovrin
