#pragma once

#include <QPointer>
#include <QString>

#include <qcorotask.h>

class QWidget;

namespace ovrin {

// Shows a file selected in the desktop's file manager: the freedesktop FileManager1
// "ShowItems" call on the session bus, else the containing folder opened by the desktop's
// opener. No shell is involved, so the path cannot change what runs.
namespace FileReveal {

// Whether the file was shown: the file manager answered the call, or the opener took the
// folder and ended well. What the opener prints stays off the console.
QCoro::Task<bool> reveal(QString path);

// Shows the file; where nothing on this desktop can, says where the file is in an alert that
// shows its path, selectable, with a button that copies it, above the window it is about.
QCoro::Task<> revealOrTell(QString path, QPointer<QWidget> about = {});

} // namespace FileReveal
} // namespace ovrin
