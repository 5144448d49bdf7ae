#include "theme/FontVariation.h"

#include "theme/FontRegistry.h"

#include <QFile>
#include <QFontInfo>
#include <QMap>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_SFNT_NAMES_H

#include <algorithm>
#include <cmath>

namespace ovrin {

std::optional<QFont> variableFont(const QString& postScriptName, double size, const QHash<FontAxis::Name, double>& axes)
{
    FontRegistry& registry = FontRegistry::shared();
    const std::optional<FontRegistry::Face> face = registry.face(postScriptName);
    if (!face || !registry.isAvailable(*face) || !std::isfinite(size) || size <= 0)
        return std::nullopt;

    QMap<quint32, double> values;
    for (auto it = axes.constBegin(); it != axes.constEnd(); ++it)
        values.insert(FontAxis::tagNumber(it.key().text()), it.value());
    const quint32 weightTag = FontAxis::tagNumber(QStringLiteral("wght"));
    double weight = face->defaultWeight;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // Qt offers the named weight instances only; no other axis can be set.
        if (it.key() != weightTag || !std::isfinite(it.value()))
            return std::nullopt;
        weight = it.value();
    }

    QFont font;
    QStringList families{face->family};
    if (!face->extendedFamily.isEmpty())
        families.append(face->extendedFamily);
    font.setFamilies(families);
    font.setStyle(face->italic ? QFont::StyleItalic : QFont::StyleNormal);
    // A weight the face lacks is drawn with the closest one it has, the same for its upright
    // and italic faces (Qt's own choice between two equally near ones is not stable).
    const int drawnWeight = FontRegistry::closestWeight(registry.weights(*face), qRound(std::clamp(weight, 1.0, 1000.0)));
    font.setWeight(QFont::Weight(drawnWeight));
    // The style name the registry gave the instance of this weight. Qt hands a font's style
    // name on to the families that fill in missing characters; left to itself it would hand
    // on the file's own name ("Regular" for a thin file) and draw those characters at another weight.
    if (drawnWeight % 100 == 0)
        font.setStyleName(FontRegistry::styleName(drawnWeight, face->italic));
    font.setPixelSize(pixelSizeFor(size));
    // Glyph shapes independent of the drawn size, so a thumbnail lays out like the slide.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int pixelSizeFor(double size)
{
    if (!(size >= 1))
        return 1;
    return qRound(std::min(size, 1e6));
}

namespace {

// The axis name the font itself reports, English where it has several.
QString sfntName(FT_Face face, FT_UInt nameId)
{
    QString fallback;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId)
            continue;
        QString text;
        if (name.platform_id == 3) {
            // Windows names are UTF-16, big-endian.
            for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
                text.append(QChar(char16_t((name.string[j] << 8) | name.string[j + 1])));
        } else if (name.platform_id == 1 && name.encoding_id == 0) {
            text = QString::fromLatin1(reinterpret_cast<const char*>(name.string), int(name.string_len));
        } else {
            continue;
        }
        if (name.platform_id == 3 && name.language_id == 0x409)
            return text;
        if (fallback.isEmpty())
            fallback = text;
    }
    return fallback;
}

} // namespace

QList<FontAxis> variationAxes(const QString& fontFile, int faceIndex)
{
    QList<FontAxis> axes;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return axes;
    FT_Face face = nullptr;
    const QByteArray path = QFile::encodeName(fontFile);
    if (FT_New_Face(library, path.constData(), faceIndex, &face) == 0) {
        FT_MM_Var* variations = nullptr;
        if (FT_HAS_MULTIPLE_MASTERS(face) && FT_Get_MM_Var(face, &variations) == 0) {
            for (FT_UInt i = 0; i < variations->num_axis; ++i) {
                const FT_Var_Axis& axis = variations->axis[i];
                QString description = sfntName(face, axis.strid);
                if (description.isEmpty() && axis.name)
                    description = QString::fromLatin1(axis.name);
                // An axis without a name to show is skipped.
                if (description.isEmpty())
                    continue;
                const quint32 tag = quint32(axis.tag);
                axes.append(FontAxis{tag, FontAxis::Name::fromText(FontAxis::tagText(tag)), description,
                                     axis.minimum / 65536.0, axis.maximum / 65536.0, axis.def / 65536.0});
            }
            FT_Done_MM_Var(library, variations);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return axes;
}

QList<FontAxis> variationAxes(const QFont& font)
{
    FontRegistry::shared().ensureRegistered();
    const QFontInfo info(font);
    const QByteArray family = info.family().toUtf8();

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddInteger(pattern, FC_SLANT, info.style() == QFont::StyleNormal ? FC_SLANT_ROMAN : FC_SLANT_ITALIC);
    FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(info.weight()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return {};

    QList<FontAxis> axes;
    FcChar8* matchedFamily = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch
        && QByteArray(reinterpret_cast<const char*>(matchedFamily)) == family
        && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The low 16 bits are the face; the high ones name an instance of it.
        axes = variationAxes(QFile::decodeName(reinterpret_cast<const char*>(file)), index & 0xffff);
    }
    FcPatternDestroy(match);
    return axes;
}

} // namespace ovrin
