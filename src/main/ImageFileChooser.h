#pragma once

#include <QUrl>

#include <functional>

class QWidget;

namespace ovrin {

// The open panel for choosing one image file, which the image picker of the document
// library asks for through ImagePickerService::setFileChooser (installed by main).
void chooseImageFile(QWidget* parent, std::function<void(const QUrl& chosen)> chosen);

} // namespace ovrin
