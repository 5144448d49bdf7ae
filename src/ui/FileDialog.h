#pragma once

#include <QStringList>

#include <qcorotask.h>

#include <optional>

class QFileDialog;

namespace ovrin {

// Asks a prepared file dialog: opened window-modal, without a nested event loop, and
// answered with the chosen paths, or nothing when it was cancelled or went away. The
// choice is read the moment the dialog finishes, before anything can delete it; the
// dialog is deleted afterwards.
class FileDialog {
public:
    FileDialog() = delete;

    static QCoro::Task<std::optional<QStringList>> ask(QFileDialog* dialog);
};

} // namespace ovrin
