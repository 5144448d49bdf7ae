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
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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

namespace {

// The file and index (the instance in its high 16 bits) fontconfig draws a family's face of
// a slant and weight from; none when it would draw another family.
std::optional<std::pair<QString, int>> faceFile(const QString& familyName, bool italic, int weight)
{
    const QByteArray family = familyName.toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;

    std::optional<std::pair<QString, int>> found;
    FcChar8* matchedFamily = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch
        && QByteArray(reinterpret_cast<const char*>(matchedFamily)) == family
        && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = std::pair(QFile::decodeName(reinterpret_cast<const char*>(file)), index);
    }
    FcPatternDestroy(match);
    return found;
}

// The letters and digits of a name, as a made PostScript name keeps them.
QString lettersAndDigits(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            kept.append(c);
    }
    return kept;
}

// A name the file gives, as it may stand for a PostScript name: printable ASCII without the
// characters that end a name; empty when it has others.
QString postScriptText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() <= 32 || c.unicode() >= 127 || QStringLiteral("[](){}<>/%").contains(c))
            return {};
    }
    return text;
}

// The name of a named instance (`instance` from 0): its own, where the file gives one, else
// the family's (the variations prefix, else the typographic family, else the family), a
// hyphen and the instance's style, in letters and digits only.
QString instanceName(FT_Library library, FT_Face face, FT_Long instance)
{
    FT_MM_Var* variations = nullptr;
    if (instance < 0 || !FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &variations) != 0)
        return {};
    QString name;
    if (FT_ULong(instance) < variations->num_namedstyles) {
        const FT_Var_Named_Style& style = variations->namedstyle[instance];
        if (style.psid == 6 || (style.psid > 255 && style.psid < 32768))
            name = postScriptText(sfntName(face, style.psid));
        if (name.isEmpty()) {
            QString prefix;
            const FT_UInt familyNames[] = {TT_NAME_ID_VARIATIONS_PREFIX, TT_NAME_ID_TYPOGRAPHIC_FAMILY, TT_NAME_ID_FONT_FAMILY};
            for (const FT_UInt id : familyNames) {
                prefix = lettersAndDigits(sfntName(face, id));
                if (!prefix.isEmpty())
                    break;
            }
            const QString styleName = lettersAndDigits(sfntName(face, style.strid));
            if (!prefix.isEmpty() && !styleName.isEmpty())
                name = prefix + u'-' + styleName;
        }
    }
    FT_Done_MM_Var(library, variations);
    return name;
}

} // namespace

QList<FontAxis> variationAxes(const QFont& font)
{
    FontRegistry::shared().ensureRegistered();
    const QFontInfo info(font);
    const std::optional<std::pair<QString, int>> file =
        faceFile(info.family(), info.style() != QFont::StyleNormal, info.weight());
    // The low 16 bits are the face; the high ones name an instance of it.
    return file ? variationAxes(file->first, file->second & 0xffff) : QList<FontAxis>();
}

QString postScriptName(const QRawFont& font)
{
    // A font that draws is one fontconfig lists: no registration to wait for.
    if (!font.isValid())
        return {};
    const std::optional<std::pair<QString, int>> file =
        faceFile(font.familyName(), font.style() != QFont::StyleNormal, font.weight());
    return file ? postScriptName(file->first, file->second) : QString();
}

QString postScriptName(const QString& fontFile, int index)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    QString name;
    FT_Face face = nullptr;
    const QByteArray path = QFile::encodeName(fontFile);
    if (FT_New_Face(library, path.constData(), index, &face) == 0) {
        // An instance's name is made here, before FreeType is asked: where FreeType fails to
        // make one, the face's names cannot be read any more.
        name = instanceName(library, face, (index >> 16) - 1);
        if (name.isEmpty())
            name = postScriptText(QString::fromLatin1(FT_Get_Postscript_Name(face)));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return name;
}

} // namespace ovrin
