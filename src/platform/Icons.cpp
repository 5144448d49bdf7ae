/*
 * Turns a symbol name into a tinted square image: the table gives the icon and its turn, squeeze
 * or mirror, iconFile() picks the SVG by fill and weight, and render() draws it and replaces its
 * colours. Icons::image() keeps a cache in front of render(); pixmap(), inlineHtml() and the icon
 * engine behind symbol() take their pixels from it. An engine holds just a name, an optional
 * colour and a weight and draws when asked, so one without a colour follows the palette. The name
 * index, the file bytes and the drawn images are process-wide statics, the last two each behind a
 * mutex of its own.
 */
#include "platform/Icons.h"

#include "platform/PixelRatio.h"
#include "platform/Resources.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <cmath>

namespace ovrin {

namespace {

// A symbol name and the icon drawn for it, with a turn, a mirror or a squeeze where the icon
// set has the shape only in another orientation or proportion.
struct Entry {
    const char* name;
    // The bare icon name, without folder or suffix: iconFile() adds both according to fill and
    // weight.
    const char* icon;
    // Degrees, clockwise on screen, about the centre of the image; applied after the squeeze and
    // the mirror.
    double rotation = 0;
    // Factors on the full width and height, about the centre: 0.72 across an image 100 pixels wide
    // leaves the shape between 14 and 86.
    double scaleX = 1;
    double scaleY = 1;
    // Swaps left and right: render() negates scaleX for it.
    bool mirrored = false;
};

// The row order matters to names() and files(), which list in it, but not to lookups, which go
// through a hash. Several names may share an icon; "heart" and "heart.fill" differ only in the
// file that the fill part of the name selects.
const Entry table[] = {
    {"1.circle.fill", "number-circle-one"},
    {"2.circle.fill", "number-circle-two"},
    {"align.vertical.bottom", "align-bottom"},
    {"align.vertical.center", "align-center-vertical"},
    {"align.vertical.top", "align-top"},
    {"arrow.down", "arrow-down"},
    {"arrow.forward", "arrow-right"},
    {"arrow.left.and.right", "arrows-horizontal"},
    {"arrow.left.arrow.right", "arrows-left-right"},
    {"arrow.right", "arrow-right"},
    {"arrow.right.circle", "arrow-circle-right"},
    {"arrow.trianglehead.counterclockwise", "arrows-counter-clockwise"},
    {"arrow.up", "arrow-up"},
    {"arrow.up.and.down", "arrows-vertical"},
    {"arrow.up.document", "file-arrow-up"},
    {"arrow.up.right", "arrow-up-right"},
    {"arrow.uturn.backward", "arrow-u-up-left"},
    {"arrow.uturn.backward.circle", "arrow-bend-up-left"},
    {"arrow.uturn.down", "arrow-u-right-down"},
    {"arrow.uturn.forward", "arrow-u-up-right"},
    {"atom", "atom"},
    {"banknote", "money"},
    {"batteryblock.fill", "battery-full"},
    {"beziercurve", "bezier-curve"},
    {"binoculars", "binoculars"},
    {"birthday.cake.fill", "cake"},
    {"bolt.fill", "lightning"},
    {"book.pages.fill", "book-open-text"},
    {"brain.fill", "brain"},
    {"bubble.middle.bottom", "chat-centered"},
    {"cabinet.fill", "archive"},
    {"chart.bar.horizontal.page.fill", "chart-bar-horizontal"},
    {"chart.bar.xaxis", "chart-bar"},
    {"chart.xyaxis.line", "chart-line"},
    {"checkmark", "check"},
    {"checkmark.circle", "check-circle"},
    {"checkmark.circle.fill", "check-circle"},
    {"checkmark.seal", "seal-check"},
    {"checkmark.seal.text.page.fill", "certificate"},
    {"chevron.down", "caret-down"},
    {"chevron.down.circle.fill", "caret-circle-down"},
    {"chevron.forward.2", "caret-double-right"},
    {"chevron.left", "caret-left"},
    {"chevron.right", "caret-right"},
    {"chevron.up", "caret-up"},
    {"chevron.up.circle.fill", "caret-circle-up"},
    {"circle", "circle"},
    // The icon set fills the right half; a quarter turn brings it to the bottom.
    {"circle.bottomhalf.filled", "circle-half", 90},
    {"circle.dashed", "circle-dashed"},
    {"circle.fill", "circle"},
    {"clock", "clock"},
    {"clock.fill", "clock"},
    {"crop", "crop"},
    {"curtains.open", "door-open"},
    {"delete.left.fill", "backspace"},
    {"desktopcomputer", "desktop"},
    {"dice", "dice-five"},
    {"doc.text.magnifyingglass", "file-magnifying-glass"},
    {"document.fill", "file"},
    {"document.on.clipboard", "clipboard-text"},
    {"document.on.document.fill", "copy"},
    {"ellipsis", "dots-three"},
    {"engine.combustion.fill", "engine"},
    {"envelope.fill", "envelope"},
    {"exclamationmark.circle.fill", "warning-circle"},
    {"exclamationmark.octagon.fill", "warning-octagon"},
    {"exclamationmark.triangle", "warning"},
    {"eye.fill", "eye"},
    {"face.smiling", "smiley"},
    {"figure", "person"},
    {"figure.fencing", "sword"},
    {"figure.run", "person-simple-run"},
    {"flag.fill", "flag"},
    {"flask.fill", "flask"},
    {"fleuron", "flower-lotus"},
    {"folder.badge.plus", "folder-plus"},
    {"gearshape", "gear"},
    {"hammer.fill", "hammer"},
    {"hand.raised", "hand-palm"},
    {"hand.raised.fill", "hand-palm"},
    {"heart", "heart"},
    {"heart.fill", "heart"},
    {"highlighter", "highlighter"},
    {"hourglass", "hourglass"},
    {"info.circle", "info"},
    {"info.circle.fill", "info"},
    {"key.horizontal.fill", "key"},
    {"lanyardcard.fill", "identification-badge"},
    {"lightbulb.fill", "lightbulb"},
    {"line.3.horizontal", "list"},
    {"list.bullet.rectangle", "list-bullets"},
    {"list.number", "list-numbers"},
    {"lizard.fill", "paw-print"},
    {"lock.open", "lock-open"},
    {"loupe", "magnifying-glass-plus"},
    {"magnifyingglass", "magnifying-glass"},
    {"mic.fill", "microphone"},
    {"minus.circle.fill", "minus-circle"},
    {"minus.rectangle", "minus-square"},
    {"minus.rectangle.portrait", "minus-square", 0, 0.72},
    {"mountain.2.fill", "mountains"},
    {"music.microphone", "microphone-stage"},
    {"note.text", "note"},
    {"oval.fill", "circle", 0, 1, 0.68},
    {"paint.bucket.classic", "paint-bucket"},
    {"paintbrush", "paint-brush"},
    {"paintbrush.fill", "paint-brush"},
    {"paintpalette", "palette"},
    {"paintpalette.fill", "palette"},
    {"pause", "pause"},
    {"pencil", "pencil-simple"},
    {"person", "user"},
    {"person.2.fill", "users"},
    {"person.3", "users-three"},
    {"person.3.sequence.fill", "users-four"},
    {"person.crop.artframe", "user-square"},
    {"person.fill", "user"},
    {"person.text.rectangle", "identification-card"},
    {"person.text.rectangle.fill", "identification-card"},
    {"photo", "image"},
    {"photo.artframe", "image-square"},
    {"photo.on.rectangle.angled", "images"},
    {"play.circle.fill", "play-circle"},
    {"play.fill", "play"},
    {"plus", "plus"},
    {"plus.circle.fill", "plus-circle"},
    {"plus.rectangle", "plus-square"},
    {"plus.rectangle.fill", "plus-square"},
    {"plus.rectangle.portrait", "plus-square", 0, 0.72},
    {"point.topleft.down.to.point.bottomright.curvepath", "path"},
    {"printer.filled.and.paper", "printer"},
    {"questionmark", "question-mark"},
    {"questionmark.circle", "question"},
    {"questionmark.circle.fill", "question"},
    {"quote.opening", "quotes"},
    {"rectangle.bottomhalf.filled", "square-half-bottom"},
    {"rectangle.dashed", "rectangle-dashed"},
    {"rectangle.fill.on.rectangle.angled.fill", "cards"},
    {"rectangle.grid.2x2.fill", "squares-four"},
    {"rectangle.landscape.rotate", "device-rotate"},
    {"rectangle.stack", "stack"},
    {"richtext.page.fill", "article"},
    {"rotate.left", "arrow-counter-clockwise"},
    {"rotate.right", "arrow-clockwise"},
    {"ruler", "ruler"},
    {"scalemass", "scales"},
    {"scroll.fill", "scroll"},
    {"seal.fill", "seal"},
    {"sidebar.squares.leading", "sidebar-simple"},
    {"sidebar.squares.trailing", "sidebar-simple", 0, 1, 1, true},
    {"slash.circle.fill", "prohibit"},
    {"sparkle", "sparkle"},
    {"square.3.layers.3d.down.right", "stack-simple"},
    {"square.and.arrow.down", "tray-arrow-down"},
    {"square.and.arrow.up", "export"},
    {"square.fill", "square"},
    {"stop.circle.fill", "stop-circle"},
    {"sunglasses.fill", "sunglasses"},
    {"swatchpalette", "swatches"},
    {"tablecells", "table"},
    {"text.aligncenter", "text-align-center"},
    {"text.alignleft", "text-align-left"},
    {"text.alignright", "text-align-right"},
    {"text.pad.header", "notepad"},
    {"textformat", "text-t"},
    {"textformat.size", "text-aa"},
    {"textformat.size.larger", "arrow-fat-lines-up"},
    {"textformat.size.smaller", "arrow-fat-lines-down"},
    {"theatermasks", "mask-happy"},
    {"theatermasks.fill", "mask-happy"},
    {"trash", "trash"},
    {"triangle.fill", "triangle"},
    {"tropicalstorm", "hurricane"},
    {"videoprojector.fill", "projector-screen"},
    {"wand.and.sparkles", "magic-wand"},
    {"waveform.path.ecg", "heartbeat"},
    {"xmark", "x"},
    {"xmark.circle.fill", "x-circle"},
};

// Drawn for a name the table lacks, so a missing symbol shows instead of leaving a gap.
const Entry fallback{"", "placeholder"};

// Null for a name the table lacks; the callers decide what that means: render() draws the
// fallback, hasSymbol() answers false.
const Entry* entryOf(const QString& name)
{
    // Built once, at the first lookup; C++ makes the initialisation of a local static thread-safe,
    // which image() needs as it may run on any thread. The pointers stay valid because the table
    // itself is static.
    static const QHash<QString, const Entry*> index = [] {
        QHash<QString, const Entry*> made;
        for (const Entry& entry : table)
            made.insert(QLatin1String(entry.name), &entry);
        return made;
    }();
    return index.value(name, nullptr);
}

// Compares whole parts between dots, so "fill" counts at any position:
// "rectangle.fill.on.rectangle.angled.fill" and "circle.bottomhalf.filled" are filled, while a
// longer word that merely contains "fill" is not.
bool isFilled(const QString& name)
{
    const QStringList parts = name.split(u'.');
    return parts.contains(QStringLiteral("fill")) || parts.contains(QStringLiteral("filled"));
}

QString iconFile(const Entry& entry, bool filled, Icons::Weight weight)
{
    const QString icon = QLatin1String(entry.icon);
    const QString base = Resources::symbolsFolder() + u'/';
    if (filled)
        return base + QStringLiteral("fill/") + icon + QStringLiteral("-fill.svg");
    if (weight == Icons::Weight::bold)
        return base + QStringLiteral("bold/") + icon + QStringLiteral("-bold.svg");
    return base + QStringLiteral("regular/") + icon + QStringLiteral(".svg");
}

// The file's bytes, read once per file for the whole process.
QByteArray svgBytes(const QString& file)
{
    static QMutex mutex;
    static QHash<QString, QByteArray> loaded;
    // Held while the file is read as well, so two threads asking for the same file read it once.
    QMutexLocker lock(&mutex);
    const auto found = loaded.constFind(file);
    if (found != loaded.constEnd())
        return *found;
    QFile svg(file);
    // A file that can't be opened is kept as empty bytes and not tried again; render() then finds
    // the SVG invalid and draws its crossed frame.
    QByteArray bytes = svg.open(QIODevice::ReadOnly) ? svg.readAll() : QByteArray();
    loaded.insert(file, bytes);
    return bytes;
}

// Draws without any cache. The shape is drawn first in whatever colours the SVG has, and the tint
// at the end keeps just its coverage, so the colours in the file don't matter.
QImage render(const QString& name, int pixelSize, const QColor& colour, Icons::Weight weight)
{
    // At least 1 by 1: a size of zero or less would give a null image, which a painter can't draw
    // on.
    QImage image(std::max(pixelSize, 1), std::max(pixelSize, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const Entry* known = entryOf(name);
    const Entry& entry = known ? *known : fallback;
    // The fallback is never drawn filled, even for an unknown name that ends in ".fill": files()
    // lists the placeholder in the regular and bold forms only.
    QSvgRenderer renderer(svgBytes(iconFile(entry, known && isFilled(name), weight)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    // Painter transforms apply to a point in reverse order of these calls: the centre is moved to
    // the origin, the shape is squeezed or mirrored, then turned, then moved back. In an image 24
    // pixels wide, the middle of the right edge (24, 12) becomes (12, 0), a turn of 90 degrees
    // makes it (0, 12), and it ends at (12, 24), the middle of the bottom edge.
    painter.translate(centre);
    painter.rotate(entry.rotation);
    // A negative horizontal factor mirrors the shape about the centre.
    painter.scale(entry.mirrored ? -entry.scaleX : entry.scaleX, entry.scaleY);
    painter.translate(-centre);
    if (renderer.isValid()) {
        renderer.render(&painter, QRectF(image.rect()));
    } else {
        // The icon files are missing altogether: a crossed frame, still visible.
        QPen pen(Qt::black, std::max(1.0, pixelSize / 12.0));
        painter.setPen(pen);
        // Moved in by a whole pen width, since a stroke lies half on each side of its line and
        // would otherwise be cut off at the edge. At 48 pixels the pen is 4 wide and the frame
        // runs from 4 to 44.
        const QRectF frame = QRectF(image.rect()).adjusted(pen.widthF(), pen.widthF(), -pen.widthF(), -pen.widthF());
        painter.drawRect(frame);
        painter.drawLine(frame.topLeft(), frame.bottomRight());
    }
    // The tint must cover the whole image, not the turned or squeezed rectangle the shape was
    // drawn in.
    painter.resetTransform();
    // Tint: keep the drawn shape, take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already in the image: transparent pixels stay
    // transparent, and antialiased edges keep their softness.
    painter.fillRect(image.rect(), colour);
    return image;
}

// Written by SymbolEngine::iconName() and recognised by Icons::symbolName(); both must use this
// one constant.
const QString symbolPrefix = QStringLiteral("ovrin-symbol:");

// Dimmed colour of a disabled symbol.
QColor disabledColour(QColor colour)
{
    // Scales the alpha the colour already has instead of replacing it: 1.0 becomes 0.35, and 0.5
    // becomes 0.175.
    colour.setAlphaF(colour.alphaF() * 0.35);
    return colour;
}

// Draws a symbol afresh for each size, mode and pixel ratio asked for, through the cache of
// Icons::image(). The on/off state of the icon makes no difference to the drawing.
class SymbolEngine : public QIconEngine {
public:
    SymbolEngine(QString name, std::optional<QColor> colour, Icons::Weight weight)
        : m_name(std::move(name)), m_colour(std::move(colour)), m_weight(weight) {}

    // QIcon copies its engine when an icon that shares it is about to be changed; the three
    // members are all there is to copy.
    QIconEngine* clone() const override { return new SymbolEngine(*this); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The ratio of the device being painted on, so the symbol is drawn with as many pixels as
        // that device shows.
        const qreal ratio = pixelRatioOf(*painter);
        const QPixmap drawn = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, drawn);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // No ratio is given here, so one pixel of the result stands for one unit of the size.
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // Read at every drawing, not kept: after a change of palette the next drawing takes the
        // new text colour. The colour is part of the image cache's key, so an image in the old
        // colour is not returned for it.
        QColor colour = m_colour.value_or(QGuiApplication::palette().color(QPalette::Active, QPalette::Text));
        if (mode == QIcon::Disabled)
            colour = disabledColour(colour);
        // The shorter side decides, so the square symbol fits the size: 16 by 20 at scale 2 gives
        // an edge of 32 pixels, which the ratio set below turns back into 16 units.
        const int edge = qRound(std::min(size.width(), size.height()) * scale);
        QPixmap drawn = QPixmap::fromImage(Icons::image(m_name, edge, colour, m_weight));
        drawn.setDevicePixelRatio(scale);
        return drawn;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int edge = std::min(size.width(), size.height());
        // Tells the caller of the square that scaledPixmap() will really fill, so that layouts
        // don't count on the longer side.
        return {edge, edge};
    }

    QString key() const override { return QStringLiteral("ovrin-symbol"); }
    // QIcon::name() returns this, which is how Icons::symbolName() gets the symbol back out of a
    // plain QIcon.
    QString iconName() override { return symbolPrefix + m_name; }

private:
    QString m_name;
    std::optional<QColor> m_colour;
    Icons::Weight m_weight;
};

} // namespace

// The QIcon takes ownership of the engine. Without a colour the engine looks up the palette at
// each drawing.
QIcon Icons::symbol(const QString& name, Weight weight) { return QIcon(new SymbolEngine(name, std::nullopt, weight)); }

QIcon Icons::symbol(const QString& name, const QColor& colour, Weight weight)
{
    return QIcon(new SymbolEngine(name, colour, weight));
}

// Rounds to whole pixels and never goes below 1: a font size of 13 gives 15.6, so 16.
int Icons::iconSize(double fontSize)
{
    // A symbol stands a little taller than the capitals of its text.
    return std::max(1, int(std::lround(fontSize * 1.2)));
}

// The limit is inclusive: 600 is already bold, 599 is regular.
Icons::Weight Icons::weightFor(int fontWeight) { return fontWeight >= 600 ? Weight::bold : Weight::regular; }

QImage Icons::image(const QString& name, int pixelSize, const QColor& colour, Weight weight)
{
    // Cached per thread-safe key; pixmaps are cached by the GUI-thread forms below.
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    // All that render() depends on must be in the key, or one drawing would be returned for
    // another. The colour is written with its alpha, which keeps a dimmed symbol apart from a full
    // one: "trash|32|#ff000000|1" is a bold trash in opaque black.
    const QString key = name + u'|' + QString::number(pixelSize) + u'|' + colour.name(QColor::HexArgb) + u'|'
                        + QString::number(int(weight));
    {
        // Locked for the lookup only, so a slow drawing holds up no other thread. Two threads that
        // miss the same key at once both draw it, and the later insert replaces an equal image.
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return *found;
    }
    QImage drawn = render(name, pixelSize, colour, weight);
    QMutexLocker lock(&mutex);
    // A bound on the cache: sizes and colours are few in practice, but never unbounded.
    if (cache.size() > 2000)
        cache.clear();
    // The size is checked before the insert, so the cache holds at most 2001 images and then
    // starts over from empty. QImage shares its pixels until one is written to, so a caller that
    // changes its copy leaves the cached one as it was.
    cache.insert(key, drawn);
    return drawn;
}

QPixmap Icons::pixmap(const QString& name, double fontSize, const QColor& colour, Weight weight, double devicePixelRatio)
{
    // Zero, the default, or less asks for the application's own ratio; without an application
    // object it is 1.
    if (devicePixelRatio <= 0)
        devicePixelRatio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int edge = iconSize(fontSize);
    // The edge is in font units and the image in device pixels: font size 13 gives an edge of 16,
    // drawn at ratio 1.5 as 24 pixels and shown as 16 again through the ratio set below.
    QPixmap drawn = QPixmap::fromImage(image(name, qRound(edge * devicePixelRatio), colour, weight));
    drawn.setDevicePixelRatio(devicePixelRatio);
    return drawn;
}

// The image travels inside the markup as a base64 PNG, so the text needs no resource or file. It
// is drawn in device pixels, while width and height give the logical edge, which keeps it sharp on
// a dense screen.
QString Icons::inlineHtml(const QString& name, double fontSize, const QColor& colour, Weight weight)
{
    const int edge = iconSize(fontSize);
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image(name, qRound(edge * ratio), colour, weight).save(&buffer, "PNG");
    // The second arg() fills both places marked %2. It can't disturb the image data put in before
    // it, as base64 has no percent sign.
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%2\" style=\"vertical-align: middle\">")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(edge);
}

bool Icons::hasSymbol(const QString& name) { return entryOf(name) != nullptr; }

std::optional<QString> Icons::symbolName(const QIcon& icon)
{
    const QString name = icon.name();
    // An icon from a file or a theme, or a null icon, has a name without the prefix and yields
    // none.
    if (!name.startsWith(symbolPrefix))
        return std::nullopt;
    return name.mid(symbolPrefix.size());
}

QStringList Icons::names()
{
    QStringList all;
    for (const Entry& entry : table)
        all.append(QLatin1String(entry.name));
    return all;
}

// Must follow the choice render() makes: filled names have one file, others one for each weight,
// and the placeholder the two unfilled forms. A choice added there but not here would leave a file
// out of the list.
QStringList Icons::files()
{
    QStringList all;
    const auto add = [&all](const QString& file) {
        // Names that share an icon give the same path, as "arrow.forward" and "arrow.right" do;
        // the first one keeps its place.
        if (!all.contains(file))
            all.append(file);
    };
    for (const Weight weight : {Weight::regular, Weight::bold})
        add(iconFile(fallback, false, weight));
    for (const Entry& entry : table) {
        // iconFile() ignores the weight of a filled icon, so one call covers both weights.
        if (isFilled(QLatin1String(entry.name))) {
            add(iconFile(entry, true, Weight::regular));
            continue;
        }
        for (const Weight weight : {Weight::regular, Weight::bold})
            add(iconFile(entry, false, weight));
    }
    return all;
}

} // namespace ovrin
