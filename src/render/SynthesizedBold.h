#pragma once

#include <QByteArray>

namespace ovrin {

// Qt's PDF engine takes a heavy named instance of a variable font (700 and more) for a
// regular face to embolden, as the font file's style flags are the default instance's, and
// draws each run of it a second time, slightly shifted, inside a marked span. The glyphs it
// embeds are already the heavy ones, and the slide renderer draws them once. This gives a
// page's contents as QPdfWriter writes them with those second drawings taken out, or the
// contents unchanged when they hold none (or a span that does not end).
QByteArray withoutSynthesizedBold(const QByteArray& pageContents);

} // namespace ovrin
