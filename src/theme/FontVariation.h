#pragma once

#include "theme/FontAxis.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>

#include <optional>

namespace ovrin {

// A font of a named face at a size (points, drawn as device-independent pixels) with values
// on its variation axes. Qt serves the weight axis through the named instances of the shipped
// variable fonts; a face that is not shipped, or an axis other than weight, gives nothing.
std::optional<QFont> variableFont(const QString& postScriptName, double size,
                                  const QHash<FontAxis::Name, double>& axes);

// The whole pixel size a size in points is drawn at: at least 1, also for a size that is no
// number, and at most a million, so any stored size converts safely.
int pixelSizeFor(double size);

// The variation axes of the font file behind a font; empty for a font without axes.
QList<FontAxis> variationAxes(const QFont& font);
// The same for one face of a font file (the face index of the file, not of a named instance).
QList<FontAxis> variationAxes(const QString& fontFile, int faceIndex = 0);

// The PostScript name of the face a font draws with ("RobotoSlab-SemiBold"), as its file gives
// it; empty when the file cannot be found or gives none. A named instance of a variable font
// takes its own name where the file has one, else one made from the family's name and the
// instance's style by the OpenType rule: FreeType 2.12 gives none for any instance of a family
// whose name has a space.
QString postScriptName(const QRawFont& font);
// The same for one face of a font file; `index` names the instance in its high 16 bits.
QString postScriptName(const QString& fontFile, int index);

} // namespace ovrin
