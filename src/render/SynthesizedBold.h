#pragma once

#include <QByteArray>

namespace ovrin {

// Qt's PDF engine takes a heavy named instance of a variable font (700 and more) for a
// regular face to embolden, as the font file's style flags are the default instance's, and
// draws each run of it a second time, slightly shifted, inside a marked span. The glyphs it
// embeds are already the heavy ones, and the slide renderer draws them once. This gives the
// PDF written by QPdfWriter with those second drawings taken out of its page contents, or the
// PDF unchanged when it is not laid out as QPdfWriter lays out its files.
QByteArray withoutSynthesizedBold(const QByteArray& pdf);

} // namespace ovrin
