#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace ovrin::test {

// A small disk of the test's own, to fill: the calling test runs again in a process of its own
// in private user and mount namespaces (no privilege needed), where a tmpfs of `bytes` is
// mounted on a folder. In that process this gives the folder, and the test goes on there. In the
// test's own process it runs that one, takes its failures for this test's, and gives none: the
// test returns. Where the system makes no such namespace, the test is skipped, saying why.
std::optional<QString> smallDisk(qint64 bytes);

// Fills the disk that holds `folder` until not one byte more fits, with a file in `folder`;
// gives its path. Removing it makes the room again. `leftFree` bytes are then given back (a
// tmpfs gives room by the page): room for a small file, such as a lock, but not for more.
QString fillDisk(const QString& folder, qint64 leftFree = 0);

} // namespace ovrin::test
