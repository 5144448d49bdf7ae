#include "main/ImageFileChooser.h"

#include "ui/FileDialog.h"

#include <QCoreApplication>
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
    // Not the dialog as the context: it is gone by the time the answer arrives.
    QCoro::connect(FileDialog::ask(dialog), QCoreApplication::instance(),
                   [chosen = std::move(chosen)](const std::optional<QStringList>& paths) {
                       chosen(paths ? QUrl::fromLocalFile(paths->constFirst()) : QUrl());
                   });
}

} // namespace ovrin
