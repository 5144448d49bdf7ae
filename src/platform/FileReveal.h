#pragma once

#include <QString>

#include <qcorotask.h>

namespace ovrin {

// Shows a file selected in the desktop's file manager: the freedesktop FileManager1
// "ShowItems" call on the session bus, else the containing folder opened as a URL. No shell
// is involved, so the path cannot change what runs.
namespace FileReveal {

QCoro::Task<> reveal(QString path);

} // namespace FileReveal
} // namespace ovrin
