#include "theme/FontRegistry.h"

#include "theme/VariableFont.h"

#include "platform/Log.h"
#include "platform/Resources.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace ovrin {

namespace {

// How a family is shipped by its npm package.
enum class Layout {
    VariableWithItalic, // <stem>-latin[-ext]-<axes>-normal|italic.woff2
    VariableUpright,    // the same without italic files
    SingleFile,         // <stem>-fallback-<axes>-normal.woff2, all of Latin in one file
    StaticWeights,      // <stem>-latin[-ext]-<100..900>-normal|italic.woff2
};

struct Shipment {
    VariableFont::Value family;
    const char* package;
    const char* stem;
    // The axis set of the files: "wght", or "standard" (every axis) where only that file
    // carries the named weight instances.
    const char* axes;
    Layout layout;
};

const Shipment shipments[] = {
    {VariableFont::inter, "@fontsource-variable/inter", "inter", "wght", Layout::VariableWithItalic},
    {VariableFont::workSans, "@fontsource-variable/work-sans", "work-sans", "wght", Layout::VariableWithItalic},
    {VariableFont::urbanist, "@fontsource-variable/urbanist", "urbanist", "wght", Layout::VariableWithItalic},
    {VariableFont::openSans, "@fontsource-variable/open-sans", "open-sans", "wght", Layout::VariableWithItalic},
    {VariableFont::oswald, "@fontsource-variable/oswald", "oswald", "wght", Layout::VariableUpright},
    {VariableFont::lora, "@fontsource-variable/lora", "lora", "wght", Layout::VariableWithItalic},
    {VariableFont::merriweather, "@fontsource-variable/merriweather", "merriweather", "wght", Layout::VariableWithItalic},
    {VariableFont::museoModerno, "@fontsource-variable/museomoderno", "museomoderno", "wght", Layout::VariableWithItalic},
    {VariableFont::playfairDisplay, "@fontsource-variable/playfair-display", "playfair-display", "wght", Layout::VariableWithItalic},
    {VariableFont::robotoSlab, "@fontsource-variable/roboto-slab", "roboto-slab", "wght", Layout::VariableUpright},
    {VariableFont::newsreader, "@fontsource-variable/newsreader", "newsreader", "standard", Layout::VariableWithItalic},
    {VariableFont::playwriteIE, "@fontsource-variable/playwrite-ie", "playwrite-ie", "wght", Layout::SingleFile},
    {VariableFont::texturina, "@fontsource-variable/texturina", "texturina", "wght", Layout::VariableWithItalic},
    {VariableFont::jetbrainsMono, "@fontsource-variable/jetbrains-mono", "jetbrains-mono", "wght", Layout::VariableWithItalic},
    {VariableFont::spaceGrotesk, "@fontsource-variable/space-grotesk", "space-grotesk", "wght", Layout::VariableUpright},
    {VariableFont::nunito, "@fontsource-variable/nunito", "nunito", "wght", Layout::VariableWithItalic},
    {VariableFont::poppins, "@fontsource/poppins", "poppins", "", Layout::StaticWeights},
};
static_assert(std::size(shipments) == 17);

// Weights of the faces whose name is that of a lighter or heavier default instance.
int defaultWeight(const QString& postScriptName)
{
    static const QHash<QString, int> weights{
        {QStringLiteral("Merriweather-Light"), 300},   {QStringLiteral("Merriweather-LightItalic"), 300},
        {QStringLiteral("MuseoModerno-Thin"), 100},    {QStringLiteral("MuseoModerno-ThinItalic"), 100},
        {QStringLiteral("Texturina"), 500},            {QStringLiteral("Texturina-MediumItalic"), 500},
        {QStringLiteral("Nunito"), 200},               {QStringLiteral("Nunito-ExtraLightItalic"), 200},
        {QStringLiteral("Space Grotesk"), 300},        {QStringLiteral("PoppinsDevanagari-ThinItalic"), 100},
    };
    return weights.value(postScriptName, 400);
}

// A file and the family it is registered under.
struct ShippedFile {
    QString path;
    QString family;
    int staticWeight = 0; // the weight of a single-weight file, else 0
};

QList<ShippedFile> filesOf(const Shipment& shipment, bool italic, const QString& family, const QString& extendedFamily)
{
    const QString folder = FontRegistry::fontsFolder() + u'/' + QLatin1String(shipment.package) + QStringLiteral("/files/");
    const QString stem = QLatin1String(shipment.stem);
    const QString style = italic ? QStringLiteral("italic") : QStringLiteral("normal");
    const QString axes = QLatin1String(shipment.axes);
    QList<ShippedFile> files;
    switch (shipment.layout) {
    case Layout::SingleFile:
        files.append({folder + stem + QStringLiteral("-fallback-%1-%2.woff2").arg(axes, style), family});
        break;
    case Layout::VariableWithItalic:
    case Layout::VariableUpright:
        files.append({folder + stem + QStringLiteral("-latin-%1-%2.woff2").arg(axes, style), family});
        files.append({folder + stem + QStringLiteral("-latin-ext-%1-%2.woff2").arg(axes, style), extendedFamily});
        break;
    case Layout::StaticWeights:
        for (int weight = 100; weight <= 900; weight += 100) {
            files.append({folder + stem + QStringLiteral("-latin-%1-%2.woff2").arg(weight).arg(style), family, weight});
            files.append({folder + stem + QStringLiteral("-latin-ext-%1-%2.woff2").arg(weight).arg(style), extendedFamily, weight});
        }
        break;
    }
    return files;
}

struct Plan {
    QList<FontRegistry::Face> faces;
    QList<ShippedFile> files;
};

Plan makePlan()
{
    Plan plan;
    for (const Shipment& shipment : shipments) {
        const VariableFont family(shipment.family);
        // Families of our own, so an installed font of the same name never stands in.
        const QString name = QStringLiteral("Ovrin ") + family.displayName();
        const QString extended = shipment.layout == Layout::SingleFile ? QString() : name + QStringLiteral(" Ext");
        const bool withItalic = shipment.layout == Layout::VariableWithItalic || shipment.layout == Layout::StaticWeights;
        for (const bool italic : {false, true}) {
            if (italic && !withItalic)
                continue;
            FontRegistry::Face face;
            face.postScriptName = italic ? family.italicFontName() : family.rawValue();
            face.family = name;
            face.extendedFamily = extended;
            face.italic = italic;
            face.defaultWeight = defaultWeight(face.postScriptName);
            const QList<ShippedFile> files = filesOf(shipment, italic, name, extended);
            for (const ShippedFile& file : files)
                face.files.append(file.path);
            plan.faces.append(face);
            plan.files.append(files);
        }
    }
    return plan;
}

QString xmlText(const QString& text) { return text.toHtmlEscaped(); }

// Scan-time rules: each file gets the family it is registered under (and a single-weight
// file its weight); every face gets a style name after its weight, so that the default
// instance and a named instance never share one name (Qt keeps one face per style name).
// The family rules come first: the later rules test the files by `folder`, not by family.
QByteArray scanRules(const QList<ShippedFile>& files, const QString& folder)
{
    QString rules = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n");
    for (const ShippedFile& file : files) {
        rules += QStringLiteral("<match target=\"scan\"><test name=\"file\"><string>%1</string></test>"
                                "<edit name=\"family\" mode=\"assign_replace\"><string>%2</string></edit>")
                     .arg(xmlText(file.path), xmlText(file.family));
        if (file.staticWeight > 0) {
            rules += QStringLiteral("<edit name=\"weight\" mode=\"assign_replace\"><int>%1</int></edit>")
                         .arg(FcWeightFromOpenType(file.staticWeight));
        }
        rules += QStringLiteral("</match>\n");
    }
    // The Latin-extended files get names no font file uses itself ("Ext Bold"): Qt looks up the
    // family that fills in missing characters by the style name of the face it fills in for,
    // which is the file's own ("Regular" for a thin single-weight file), and only falls back to
    // the weight when no style carries that name.
    for (const bool extended : {false, true}) {
        for (int i = 0; i < 9; ++i) {
            for (const bool italic : {false, true}) {
                const QString style = (extended ? QStringLiteral("Ext ") : QString()) + FontRegistry::styleName((i + 1) * 100, italic);
                QString tests = QStringLiteral("<test name=\"file\" compare=\"contains\"><string>%1</string></test>")
                                    .arg(xmlText(folder));
                if (extended)
                    tests += QStringLiteral("<test name=\"file\" compare=\"contains\"><string>-latin-ext-</string></test>");
                rules += QStringLiteral("<match target=\"scan\">%1<test name=\"variable\"><bool>false</bool></test>"
                                        "<test name=\"weight\"><int>%2</int></test><test name=\"slant\"><int>%3</int></test>"
                                        "<edit name=\"style\" mode=\"assign_replace\"><string>%4</string></edit></match>\n")
                             .arg(tests)
                             .arg(FcWeightFromOpenType((i + 1) * 100))
                             .arg(italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN)
                             .arg(style);
            }
        }
    }
    // The pattern of a whole variable font has no weight of its own; Qt would file it as a
    // regular face and let it stand in for the named regular instance. Keep it out of the way.
    rules += QStringLiteral("<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>%1</string></test>"
                            "<test name=\"variable\"><bool>true</bool></test>"
                            "<edit name=\"family\" mode=\"assign_replace\"><string>%2</string></edit></match>\n")
                 .arg(xmlText(folder), QStringLiteral("Ovrin Variable Masters"));
    rules += QStringLiteral("</fontconfig>\n");
    return rules.toUtf8();
}

// The name of the cache of one set of files and rules: any change to a rule (they carry the
// families), to a file's path, size or time or to fontconfig's version makes a new one, so a
// scan is never read for files or rules it was not made from.
QString cacheName(const QByteArray& rules, const QList<ShippedFile>& files)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(rules);
    for (const ShippedFile& file : files) {
        const QByteArray path = QFile::encodeName(file.path);
        struct stat info {};
        if (::stat(path.constData(), &info) != 0)
            return {};
        hash.addData(path + ' ' + QByteArray::number(qint64(info.st_size)) + ' ' + QByteArray::number(qint64(info.st_mtim.tv_sec))
                     + '.' + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + '\n');
    }
    hash.addData(QByteArray::number(FcGetVersion()));
    return QString::fromLatin1(hash.result().toHex().left(20));
}

// Whether `<folder>/files` holds, under its own name, a link to each shipped file that
// reaches that very file. A folder that lacks one would register its family without a face.
bool linksReachTheirFiles(const QString& folder, const QList<ShippedFile>& files)
{
    for (const ShippedFile& file : files) {
        const QByteArray link = QFile::encodeName(folder + QStringLiteral("/files/") + QFileInfo(file.path).fileName());
        struct stat reached {}, shipped {};
        if (::stat(link.constData(), &reached) != 0 || ::stat(QFile::encodeName(file.path).constData(), &shipped) != 0
            || reached.st_dev != shipped.st_dev || reached.st_ino != shipped.st_ino)
            return false;
    }
    return true;
}

// `<folder>/files`, a link to each shipped file under its own name, beside `<folder>/cache`
// for fontconfig's cache of them: made whole under another name and renamed into place, as
// another process may be making the same folder at the same time. A damaged folder (a link
// removed, or leading elsewhere or nowhere) is exchanged for a new one and goes, its cache
// with it. False when it cannot be made.
bool makeLinkFolder(const QString& folder, const QList<ShippedFile>& files)
{
    if (linksReachTheirFiles(folder, files))
        return true;
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return false;
    QTemporaryDir staging(folder + QStringLiteral("-XXXXXX"));
    const QDir made(staging.path());
    if (!staging.isValid() || !made.mkdir(QStringLiteral("files")) || !made.mkdir(QStringLiteral("cache")))
        return false;
    for (const ShippedFile& file : files) {
        if (!QFile::link(file.path, made.filePath(QStringLiteral("files/") + QFileInfo(file.path).fileName())))
            return false;
    }
    const QByteArray target = QFile::encodeName(folder);
    const QByteArray staged = QFile::encodeName(staging.path());
    // Into place only where there is no folder: a rename never replaces one that holds anything.
    if (::rename(staged.constData(), target.constData()) == 0) {
        staging.setAutoRemove(false);
        return linksReachTheirFiles(folder, files);
    }
    // Another start may have put its folder in place since the look above; it serves as well,
    // and moving it aside would leave a start that registers meanwhile with none.
    if (linksReachTheirFiles(folder, files))
        return true;
    qCDebug(logTheme).noquote() << QStringLiteral("[FontRegistry] The font cache %1 lacks a link to a shipped font file or has one "
                           "leading elsewhere; it is made again.")
                .arg(folder);
    // Exchanged in one step, so that the name always leads to a whole folder; the damaged one
    // goes with the staging folder.
    if (::renameat2(AT_FDCWD, staged.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0)
        return false;
    return linksReachTheirFiles(folder, files);
}

bool parse(FcConfig* config, const QByteArray& text)
{
    return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.constData()), FcTrue);
}

// The shipped files as registered through a folder of links in the user's cache folder, with
// fontconfig's cache of that folder beside it: scanning the files costs most of a start,
// reading the cache almost nothing.
struct CachedFiles {
    QString folder;
    QStringList files;
    // The cache, held until the folder is added so that it is read once; none when the
    // folder is scanned as it is added.
    FcCache* cache = nullptr;
};

// Prepares `config` to add the folder of links: its cache (made here on the first start) or
// else the rules to scan it with. None when there can be no such folder.
std::optional<CachedFiles> prepareCache(FcConfig* config, const QList<ShippedFile>& files)
{
    const QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cacheFolder.isEmpty())
        return std::nullopt;
    // The rules name the folder, and the folder is named after the rules: a mark stands in
    // for it until its name is known.
    const QString mark = QStringLiteral("\x01");
    QList<ShippedFile> linked = files;
    for (ShippedFile& file : linked)
        file.path = mark + u'/' + QFileInfo(file.path).fileName();
    QByteArray rules = scanRules(linked, mark);
    const QString name = cacheName(rules, files);
    if (name.isEmpty())
        return std::nullopt;
    const QString folder = QDir::cleanPath(cacheFolder + QStringLiteral("/ovrin/fonts/") + name);
    if (!makeLinkFolder(folder, files))
        return std::nullopt;
    CachedFiles cached{folder + QStringLiteral("/files"), {}};
    rules.replace(mark.toUtf8(), xmlText(cached.folder).toUtf8());
    for (const ShippedFile& file : std::as_const(linked))
        cached.files.append(QString(file.path).replace(mark, cached.folder));
    const QByteArray cacheRule = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                                "<fontconfig><cachedir>%1</cachedir></fontconfig>\n")
                                     .arg(xmlText(folder + QStringLiteral("/cache")))
                                     .toUtf8();
    if (!parse(config, cacheRule))
        return std::nullopt;
    const QByteArray dir = QFile::encodeName(cached.folder);
    const auto* fcDir = reinterpret_cast<const FcChar8*>(dir.constData());
    cached.cache = FcDirCacheLoad(fcDir, config, nullptr);
    if (!cached.cache) {
        // The first start scans, with a configuration whose one cache folder is ours:
        // fontconfig writes to the first it can, which for the application's may be a
        // system folder.
        FcConfig* scanning = FcConfigCreate();
        if (parse(scanning, rules) && parse(scanning, cacheRule)) {
            if (FcCache* made = FcDirCacheRead(fcDir, FcFalse, scanning))
                FcDirCacheUnload(made);
        }
        FcConfigDestroy(scanning);
        cached.cache = FcDirCacheLoad(fcDir, config, nullptr);
    }
    // Without a cache the folder is scanned as it is added.
    if (!cached.cache && !parse(config, rules))
        return std::nullopt;
    return cached;
}

const char* const weightNames[] = {"Thin", "ExtraLight", "Light", "Regular", "Medium", "SemiBold", "Bold", "ExtraBold", "Black"};

// The key a face is listed under: its family and whether it is italic.
QString faceKey(const QString& family, bool italic)
{
    return family + (italic ? QStringLiteral("/italic") : QStringLiteral("/upright"));
}

// The families and faces of the shipped fonts that Qt lists, by faceKey.
QSet<QString> qtFaces(const QList<FontRegistry::Face>& faces)
{
    const QStringList families = QFontDatabase::families();
    QSet<QString> listed;
    for (const FontRegistry::Face& face : faces) {
        for (const QString& family : {face.family, face.extendedFamily}) {
            if (family.isEmpty() || !families.contains(family))
                continue;
            for (const QString& style : QFontDatabase::styles(family))
                listed.insert(faceKey(family, QFontDatabase::italic(family, style)));
        }
    }
    return listed;
}

} // namespace

FontRegistry& FontRegistry::shared()
{
    static FontRegistry registry;
    return registry;
}

FontRegistry::FontRegistry() : m_faces(makePlan().faces) {}

QString FontRegistry::fontsFolder() { return Resources::fontsFolder(); }

QStringList FontRegistry::shippedFiles()
{
    QStringList files;
    for (const Shipment& shipment : shipments)
        files.append(fontsFolder() + u'/' + QLatin1String(shipment.package) + QStringLiteral("/LICENSE"));
    for (const ShippedFile& file : makePlan().files) {
        if (!files.contains(file.path))
            files.append(file.path);
    }
    return files;
}

bool FontRegistry::ensureRegistered()
{
    registerOnce();
    if (QGuiApplication::instance() == nullptr)
        return m_registered;
    return isAvailable(m_faces.first()) && !m_failure;
}

std::optional<QString> FontRegistry::failure() const { return m_failure; }

void FontRegistry::fail(const QString& reason)
{
    m_failure = reason;
    qCWarning(logTheme).noquote() << QStringLiteral("[FontRegistry] ") + reason;
}

QStringList FontRegistry::facesQtLacks()
{
    m_qtListStale = true;
    QStringList missing;
    for (const Face& face : std::as_const(m_faces)) {
        if (!isListed(face, true))
            missing.append(face.postScriptName);
    }
    return missing;
}

void FontRegistry::attachToQt()
{
    if (!m_registered) {
        fail(QStringLiteral("The shipped fonts could not be registered from %1; slide text would be drawn in a system face.")
                 .arg(fontsFolder()));
        return;
    }
    // Qt empties fontconfig's application fonts whenever it throws its own list away (when any
    // application font is added or removed); the shipped files are added again before Qt reads
    // the list anew. Direct: the list may be thrown away on any thread.
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] {
        addFiles();
        m_qtListStale = true;
    }, Qt::DirectConnection);
    if (facesQtLacks().isEmpty())
        return;
    // Something asked Qt for fonts before they were registered, and Qt listed the fonts without
    // them. Adding and removing an application font makes Qt list them again.
    const int id = QFontDatabase::addApplicationFont(m_files.first());
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
    const QStringList missing = facesQtLacks();
    if (missing.size() == m_faces.size()) {
        fail(QStringLiteral("Qt listed its fonts before the shipped fonts were registered and did not take them up; "
                            "slide text would be drawn in a system face."));
        return;
    }
    // Every face is checked, not just one: a family can be listed without one of its faces.
    for (const QString& face : missing)
        qCWarning(logTheme).noquote() << QStringLiteral("[FontRegistry] The shipped face %1 is missing; its text would be drawn in another face.")
                    .arg(face);
}

void FontRegistry::addFiles()
{
    FcConfig* config = FcConfigGetCurrent();
    // Only when they are gone: adding a file twice would list every face twice.
    if (FcFontSet* set = FcConfigGetFonts(config, FcSetApplication)) {
        const QByteArray first = QFile::encodeName(m_files.first());
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch
                && first == reinterpret_cast<const char*>(file))
                return;
        }
    }
    bool added = false;
    if (!m_linkFolder.isEmpty()) {
        // The folder's cache holds the scan: no file is read.
        const QByteArray folder = QFile::encodeName(m_linkFolder);
        added = FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.constData()));
    } else {
        // File by file, not the folder: no font cache of fontconfig's is read or written for them.
        for (const QString& file : std::as_const(m_files)) {
            const QByteArray path = QFile::encodeName(file);
            added = FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.constData())) || added;
        }
    }
    m_registered = m_registered || added;
}

void FontRegistry::registerOnce()
{
    std::call_once(m_once, [this] {
        // Every weight drawn is a real instance; Qt would otherwise embolden the heavy
        // instances of a variable font a second time (it judges by the default instance).
        if (!qEnvironmentVariableIsSet("QT_NO_SYNTHESIZED_BOLD"))
            qputenv("QT_NO_SYNTHESIZED_BOLD", "1");

        const Plan plan = makePlan();
        QList<ShippedFile> present;
        for (const ShippedFile& file : plan.files) {
            if (QFileInfo(file.path).isFile())
                present.append(file);
        }
        if (present.isEmpty())
            return;
        FcConfig* config = FcConfigGetCurrent();
        if (const std::optional<CachedFiles> cached = prepareCache(config, present)) {
            m_linkFolder = cached->folder;
            m_files = cached->files;
            addFiles();
            if (cached->cache)
                FcDirCacheUnload(cached->cache);
            if (m_registered)
                return;
        }
        // Without a cache: every file scanned on every start.
        m_linkFolder.clear();
        m_files.clear();
        if (!parse(config, scanRules(present, fontsFolder())))
            return;
        for (const ShippedFile& file : present)
            m_files.append(file.path);
        addFiles();
    });
}

std::optional<FontRegistry::Face> FontRegistry::face(const QString& postScriptName) const
{
    for (const Face& face : m_faces) {
        if (face.postScriptName == postScriptName)
            return face;
    }
    return std::nullopt;
}

QString FontRegistry::styleName(int weight, bool italic)
{
    const int index = std::clamp(weight / 100, 1, 9) - 1;
    if (!italic)
        return QLatin1String(weightNames[index]);
    return index == 3 ? QStringLiteral("Italic") : QLatin1String(weightNames[index]) + QStringLiteral(" Italic");
}

bool FontRegistry::isAvailable(const Face& face)
{
    registerOnce();
    if (QGuiApplication::instance() == nullptr)
        return false;
    // The first font asked for with an application object checks that Qt took the fonts up.
    std::call_once(m_qtOnce, [this] { attachToQt(); });
    return m_registered && isListed(face);
}

bool FontRegistry::isListed(const Face& face, bool whole)
{
    // Qt reads fontconfig's list once, so its families are looked up once too, and again
    // only when Qt lists its fonts anew.
    std::lock_guard lock(m_familiesMutex);
    if (!m_qtFaces || m_qtListStale.exchange(false)) {
        m_qtFaces = qtFaces(m_faces);
        m_weights.clear();
    }
    return m_qtFaces->contains(faceKey(face.family, face.italic))
        && (!whole || face.extendedFamily.isEmpty() || m_qtFaces->contains(faceKey(face.extendedFamily, face.italic)));
}

QList<int> FontRegistry::weights(const Face& face)
{
    if (!isAvailable(face))
        return {};
    std::lock_guard lock(m_familiesMutex);
    const QString key = faceKey(face.family, face.italic);
    const auto cached = m_weights.constFind(key);
    if (cached != m_weights.constEnd())
        return *cached;
    QList<int> weights;
    for (const QString& style : QFontDatabase::styles(face.family)) {
        const int weight = QFontDatabase::weight(face.family, style);
        if (QFontDatabase::italic(face.family, style) == face.italic && weight % 100 == 0 && !weights.contains(weight))
            weights.append(weight);
    }
    std::sort(weights.begin(), weights.end());
    m_weights.insert(key, weights);
    return weights;
}

int FontRegistry::closestWeight(const QList<int>& offered, int wanted)
{
    if (offered.isEmpty() || offered.contains(wanted))
        return wanted;
    QList<int> lighter, heavier;
    for (const int weight : offered)
        (weight < wanted ? lighter : heavier).append(weight);
    std::sort(lighter.begin(), lighter.end(), std::greater<int>());
    std::sort(heavier.begin(), heavier.end());
    if (wanted >= 400 && wanted <= 500 && !heavier.isEmpty() && heavier.first() <= 500)
        return heavier.first();
    if (wanted <= 500)
        return lighter.isEmpty() ? heavier.first() : lighter.first();
    return heavier.isEmpty() ? lighter.first() : heavier.first();
}

} // namespace ovrin
