/*
 * Paints and animates a badge card in two stages. paintFlat draws lanyard, body and clip into one
 * image and blurs its silhouette at two radii; paintEvent then projects these cached pictures
 * through the present tilt. Mouse events set targets through setHovering and moveTilt, whose
 * springs write m_hoverFraction and m_shown and ask for a repaint, so a frame of the animation
 * costs three image draws at most. All sizes come from metrics() and all placement from frameOf(),
 * which painting, hit testing and sizeHint share. A change of configuration must drop m_flat, or
 * the old picture stays.
 */
#include "ui/OvrinBadgeCard.h"

#include "platform/NamedColors.h"
#include "platform/NamedImages.h"
#include "platform/PixelRatio.h"
#include "theme/SystemFont.h"
#include "ui/ContinuousCorners.h"
#include "ui/Motion.h"
#include "ui/SoftShadow.h"
#include "ui/TextLines.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovrin {

namespace {

// Room around the card frame for the shadow's blur and offset and the tilt's growth.
const double sideRoom = 44;
// Equals the side room plus 14, the shadow's downward offset when rotationX is 8, as with the
// pointer at the card's top edge.
const double bottomRoom = 58;
// Room around the flat card for the clip's shadow.
const double flatPad = 8;

QColor grey(double level, double opacity = 1)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(opacity));
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 faded by
// 0.8 comes out at 0.4.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

// A soft shadow of a path drawn beneath it.
void drawShadow(QPainter& painter, const QPainterPath& shape, const QColor& colour, double radius, QPointF offset)
{
    // The mask is made at the painter's own pixel ratio, so the blur is not scaled up on a dense
    // screen.
    const double ratio = pixelRatioOf(painter);
    const QRectF bounds = shape.boundingRect();
    // Two spare pixels each way keep the rounding of the size from cutting off the shape's right
    // and bottom edges.
    QImage image((bounds.size() * ratio).toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is read for the blur.
        QPainter fill(&image);
        fill.setRenderHint(QPainter::Antialiasing);
        fill.translate(-bounds.topLeft());
        fill.fillPath(shape, Qt::black);
    }
    const SoftShadow shadow = SoftShadow::of(image, colour, radius);
    // The blurred image is larger than the mask, and shadow.offset moves its corner so that the
    // blur stays centred on the shape before the wanted offset is added.
    painter.drawImage(bounds.topLeft() + offset + shadow.offset, shadow.image);
}

QFont badgeFont(double size, int weight, SystemFont::Design design = SystemFont::Design::standard)
{
    QFont font = SystemFont::font(size, weight, design);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Works from the card frame's top-left corner. The strap runs from -2L down to C - L: with C = 75
// and L = 20, from -40 to 55. It is painted before the body and the clip, which cover parts of it.
void paintLanyard(QPainter& painter, const OvrinBadgeCard::Metrics& m, const QColor& colour)
{
    const double w = m.width, L = m.lanyardHeight, C = m.clipHeight;
    const QRectF strap(w / 2 - 0.025 * w, -2 * L, 0.05 * w, L + C);
    QLinearGradient gradient(strap.topLeft(), strap.bottomRight());
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, faded(colour, 0.8));
    painter.fillPath(ContinuousCorners::capsule(strap), gradient);
}

// The height of lines of text in a font, the last without its line gap.
double linesHeight(qsizetype lines, const QFontMetricsF& metrics)
{
    // Three lines with a spacing of 20 and a height of 18 take 2 * 20 + 18 = 58; no lines take
    // nothing.
    return lines > 0 ? double(lines - 1) * metrics.lineSpacing() + metrics.height() : 0;
}

void drawLines(QPainter& painter, const QStringList& lines, const QFont& font, const QColor& colour, QPointF topLeft,
               double width)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(colour);
    for (const QString& line : lines) {
        painter.drawText(QRectF(topLeft, QSizeF(width, metrics.height())), Qt::AlignLeft | Qt::AlignTop, line);
        topLeft.ry() += metrics.lineSpacing();
    }
}

void paintBody(QPainter& painter, const OvrinBadgeCard::Metrics& m, const BadgeConfiguration& configuration)
{
    const double w = m.width, H = m.height, inset = m.inset;
    painter.save();
    // The body sits 0.05 C below the frame that cardFrame() reports; paintFlat adds the same
    // amount to its image height, so change both together.
    painter.translate(0, 0.05 * m.clipHeight);
    const QRectF frame(0, 0, w, H);
    const QPainterPath outline = m.cutout.path(frame);
    painter.setClipPath(outline);

    // Upper half: white, the name and title at its bottom left.
    const QRectF upper(0, 0, w, 0.45 * H);
    painter.fillRect(upper, Qt::white);
    const double textWidth = w - 2 * inset;
    const QFont nameFont = badgeFont(m.nameSize, QFont::Bold);
    const QFont subtitleFont = badgeFont(m.subtitleSize, QFont::Medium);
    // The texts stand on the half's bottom edge and never rise into the slot: a long name or
    // title shows the lines that fit, the last one elided.
    const double textTop = m.cutout.pillRect(frame).bottom() + 0.018 * w;
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const QFontMetricsF nameMetrics(nameFont);
    const auto fitting = [](double room, const QFontMetricsF& metrics) {
        // The first line needs only its height, each further one a full line spacing. A room of 60
        // with height 18 and spacing 20 gives floor(42 / 20) + 1 = 3 lines. The lower bound of 1
        // keeps one line even where the room is too small or negative.
        return std::max(1, int(std::floor((room - metrics.height()) / metrics.lineSpacing())) + 1);
    };
    const double textBottom = upper.bottom() - inset;
    // Layout goes from the bottom up: the subtitle is wrapped first, and the name gets the room
    // left above it after a gap of 0.018 w. Swapping the two would leave subtitleTop unknown when
    // the name needs it.
    const QStringList subtitleLines = TextLines::wrapped(configuration.subtitle, subtitleFont, textWidth,
                                                         fitting(textBottom - textTop, subtitleMetrics));
    const double subtitleTop = textBottom - linesHeight(subtitleLines.size(), subtitleMetrics);
    const QStringList nameLines = TextLines::wrapped(configuration.name, nameFont, textWidth,
                                                     fitting(subtitleTop - 0.018 * w - textTop, nameMetrics));
    const double nameTop = subtitleTop - 0.018 * w - linesHeight(nameLines.size(), nameMetrics);
    drawLines(painter, nameLines, nameFont, Qt::black, QPointF(inset, nameTop), textWidth);
    drawLines(painter, subtitleLines, subtitleFont, configuration.subtitleColor, QPointF(inset, subtitleTop), textWidth);

    // Lower half: the gradient, the activation lines and the logo.
    const QRectF lower(0, upper.bottom(), w, 0.55 * H);
    QLinearGradient gradient(lower.topLeft(), lower.bottomRight());
    const qsizetype stops = configuration.gradientColors.size();
    // Spreads the colours evenly, three at 0, 0.5 and 1. A single colour goes to 0, which avoids
    // dividing by zero, and fills the whole half. With no colours the fill is skipped, since a
    // gradient without stops would paint Qt's default black to white.
    for (qsizetype i = 0; i < stops; ++i)
        gradient.setColorAt(stops > 1 ? double(i) / double(stops - 1) : 0, configuration.gradientColors[i]);
    if (stops > 0)
        painter.fillRect(lower, gradient);
    const QFont badgeText = badgeFont(m.badgeTextSize, QFont::DemiBold, SystemFont::Design::monospaced);
    const QFontMetricsF metrics(badgeText);
    painter.setFont(badgeText);
    painter.setPen(Qt::white);
    double y = lower.top() + inset;
    const int line = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    painter.drawText(QRectF(inset, y, textWidth, metrics.height()), line, QObject::tr("ACTIVATED: ") + configuration.activatedDate);
    y += metrics.height() + 0.014 * w;
    painter.drawText(QRectF(inset, y, textWidth, metrics.height()), line, configuration.badgeID);
    y += metrics.height() + 0.014 * w + 0.025 * w;
    painter.fillRect(QRectF(inset, y, textWidth, 2), faded(Qt::white, 0.5));

    const double frameEdge = 0.14 * w, logoEdge = 0.15 * w;
    const QRectF logoFrame(lower.right() - inset - frameEdge, lower.bottom() - inset - frameEdge, frameEdge, frameEdge);
    // The logo is a little larger than the frame that places it: at w = 300 it is 45 in a frame of
    // 42, reaching 1.5 past each side.
    QRectF logo(0, 0, logoEdge, logoEdge);
    logo.moveCenter(logoFrame.center());
    const double ratio = pixelRatioOf(painter);
    // Asked for in device pixels but drawn into the logical rectangle. If the image cannot be had,
    // the badge is painted without a logo.
    if (const std::optional<QImage> image = NamedImages::image(QStringLiteral("Ovrin_Monochrome"), (logo.size() * ratio).toSize())) {
        painter.setOpacity(0.4);
        painter.drawImage(logo, *image);
        painter.setOpacity(1);
    }

    // The outline is stroked with the clip off, because half of the line's width lies outside the
    // path and would be cut away.
    painter.setClipping(false);
    painter.setPen(QPen(faded(Qt::black, 0.1), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    // Also takes back the 0.05 C shift, so paintClip works from the unshifted frame.
    painter.restore();
}

void paintClip(QPainter& painter, const OvrinBadgeCard::Metrics& m)
{
    const double w = m.width, C = m.clipHeight, K = m.clipWidth;
    // The plate straddles the card's top edge, 0.65 C above it and 0.35 C below: with C = 75, from
    // -48.75 to 26.25. frameOf reserves the part above.
    const QRectF plate(w / 2 - K / 2, -0.65 * C, K, C);
    const QPainterPath shape = ContinuousCorners::roundedRect(plate, 0.15 * K);
    drawShadow(painter, shape, faded(Qt::black, 0.1), 4, QPointF(0, 4));
    painter.fillPath(shape, faded(NamedColors::gray(), 0.1));
    QLinearGradient glass(plate.topLeft(), plate.bottomRight());
    glass.setColorAt(0, faded(Qt::white, 0.25));
    glass.setColorAt(0.5, faded(Qt::white, 0.1));
    glass.setColorAt(1, faded(Qt::white, 0.15));
    painter.fillPath(shape, glass);
    QLinearGradient edge(plate.topLeft(), plate.bottomLeft());
    edge.setColorAt(0, faded(Qt::white, 0.6));
    edge.setColorAt(1, faded(Qt::white, 0.2));
    painter.setPen(QPen(QBrush(edge), 1));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the pen's width keeps the stroke inside the plate; the radius shrinks by
    // the same half so that the corners stay parallel.
    painter.drawPath(ContinuousCorners::roundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 0.15 * K - 0.5));

    // The grommet: three circles on one centre.
    const double outer = 0.45 * K;
    const QPointF centre(w / 2, plate.top() + 0.15 * C + outer / 2);
    QPainterPath ring;
    ring.addEllipse(centre, outer / 2, outer / 2);
    drawShadow(painter, ring, faded(Qt::black, 0.2), 2, QPointF(0, 1));
    QLinearGradient metal(centre - QPointF(outer / 2, outer / 2), centre + QPointF(outer / 2, outer / 2));
    metal.setColorAt(0, grey(0.9));
    metal.setColorAt(1, grey(0.6));
    painter.fillPath(ring, metal);
    const double middle = 0.25 * K;
    QLinearGradient hole(centre - QPointF(0, middle / 2), centre + QPointF(0, middle / 2));
    hole.setColorAt(0, grey(0.2));
    hole.setColorAt(1, grey(0.4));
    painter.setPen(QPen(grey(0.1), 1));
    painter.setBrush(hole);
    painter.drawEllipse(centre, middle / 2, middle / 2);
    const double inner = 0.1 * K;
    // The gradient's radius is a fixed 10 while the circle scales with the card. At w = 300 the
    // circle's radius is 2.7, so only the light first quarter or so of the ramp shows.
    QRadialGradient rivet(centre, 10);
    rivet.setColorAt(0, grey(0.9));
    rivet.setColorAt(1, grey(0.4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(rivet);
    painter.drawEllipse(centre, inner / 2, inner / 2);
}

} // namespace

OvrinBadgeCard::Metrics OvrinBadgeCard::metrics(double cardWidth, double lanyardHeight)
{
    const double w = cardWidth;
    Metrics m;
    m.width = w;
    m.height = 1.357 * w;
    m.clipHeight = 0.25 * w;
    m.clipWidth = 0.18 * w;
    m.lanyardHeight = lanyardHeight;
    m.nameSize = 0.1 * w;
    m.subtitleSize = 0.064 * w;
    m.badgeTextSize = 0.046 * w;
    m.inset = 0.064 * w;
    m.cutout = {0.057 * w, 0.18 * w + 16, 0.08 * w, 0.04 * w, 8};
    return m;
}

// Each axis runs from -1 to 1 across the card, 0 at the centre. The top right corner gives nx = 1
// and ny = -1, hence rotationX 8 and rotationY 12, and both the top and the right edge recede.
OvrinBadgeCard::Tilt OvrinBadgeCard::tilt(QPointF pointer, double cardWidth, double cardHeight)
{
    const double nx = (pointer.x() - cardWidth / 2) / (cardWidth / 2);
    const double ny = (pointer.y() - cardHeight / 2) / (cardHeight / 2);
    return {-8 * ny, 12 * nx};
}

// The shadow slides against the tilt: level it lies at (0, 10), at rotationX 8 and rotationY 12 at
// (-6, 14). The opacity here is matched by a separate 0.3 in paintFlat, which is the one drawn, so
// change both together.
OvrinBadgeCard::Shadow OvrinBadgeCard::shadow(Tilt tilt, bool hovering)
{
    return {hovering ? hoverRadius : restRadius, QPointF(-0.5 * tilt.rotationY, 0.5 * tilt.rotationX + 10), 0.3};
}

QTransform OvrinBadgeCard::projection(Tilt tilt, double cardWidth, double cardHeight)
{
    // A point (x, y, 0) about the centre, y downwards, turned about x and then about y, seen
    // from a distance d: a positive turn about x takes the top edge away, a positive turn
    // about y the right edge.
    const double ax = tilt.rotationX * std::numbers::pi / 180, ay = tilt.rotationY * std::numbers::pi / 180;
    // With the viewer this far off, the perspective divisor is at least 0.5 for every point of the
    // card at any angle, so no point flips over. At w = 300, d is 814.2; a rotationY of 12 brings
    // the right edge from 150 to about 141 from the centre and the left edge from 150 to about
    // 153.
    const double d = 2 * std::max(cardWidth, cardHeight);
    const QTransform turn(std::cos(ay), 0, std::sin(ay) / d,
                          std::sin(ax) * std::sin(ay), std::cos(ax), -std::sin(ax) * std::cos(ay) / d,
                          0, 0, 1);
    // Qt applies the leftmost factor first: the centre moves to the origin, the card turns, and
    // the centre moves back.
    return QTransform::fromTranslate(-cardWidth / 2, -cardHeight / 2) * turn
           * QTransform::fromTranslate(cardWidth / 2, cardHeight / 2);
}

OvrinBadgeCard::OvrinBadgeCard(const BadgeConfiguration& configuration, QWidget* parent)
    : QWidget(parent), m_configuration(configuration)
{
    setObjectName(QStringLiteral("ovrinBadgeCard"));
    setAccessibleName(configuration.name);
    // Without tracking, Qt sends move events only while a button is held, and hovering would do
    // nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OvrinBadgeCard::setConfiguration(const BadgeConfiguration& configuration)
{
    if (configuration == m_configuration)
        return;
    m_configuration = configuration;
    // An empty card image makes the next paintFlat draw again; the pixel ratio alone would not
    // reveal the change.
    m_flat = {};
    setAccessibleName(configuration.name);
    updateGeometry();
    update();
}

// The top room fits whichever rises higher, the strap or the clip's plate. For w = 300 and L = 20
// that is max(40, 48.75) + 8 = 56.75.
QRectF OvrinBadgeCard::frameOf(double cardWidth, double lanyardHeight)
{
    const Metrics m = metrics(cardWidth, lanyardHeight);
    return {sideRoom, std::max(2 * m.lanyardHeight, 0.65 * m.clipHeight) + flatPad, m.width, m.height};
}

double OvrinBadgeCard::topRoom() const
{
    return cardFrame().top();
}

QRectF OvrinBadgeCard::cardFrame() const
{
    return frameOf(m_configuration.cardWidth, m_configuration.lanyardHeight);
}

// For w = 300 and L = 20 this is 388 by 522. The fixed size policy makes it the widget's size in a
// layout.
QSize OvrinBadgeCard::sizeHint() const
{
    const QRectF frame = cardFrame();
    return QSizeF(frame.width() + 2 * sideRoom, frame.bottom() + bottomRoom).toSize();
}

// The offset follows the tilt now shown, and the radius follows the hover spring instead of
// jumping with the flag: a fraction of 0.5 gives 25.
OvrinBadgeCard::Shadow OvrinBadgeCard::shownShadow() const
{
    Shadow shown = shadow(m_shown, m_hovering);
    shown.radius = restRadius + (hoverRadius - restRadius) * m_hoverFraction;
    return shown;
}

// Fills the mutable cache from within painting and returns at once while it holds a card of the
// same ratio. The image's origin differs from the widget's: the frame starts flatPad from its left
// edge, not sideRoom, which cardOrigin records for paintEvent.
void OvrinBadgeCard::paintFlat(double ratio) const
{
    if (!m_flat.card.isNull() && m_flat.ratio == ratio)
        return;
    const Metrics m = metrics(m_configuration.cardWidth, m_configuration.lanyardHeight);
    const double top = topRoom();
    const QSizeF size(m.width + 2 * flatPad, top + m.height + 0.05 * m.clipHeight + flatPad);
    QImage card((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    card.setDevicePixelRatio(ratio);
    card.fill(Qt::transparent);
    {
        // The painter must finish before the image is copied and blurred below. The blurs take in
        // lanyard and clip as well as the body, since all three are in the image.
        QPainter painter(&card);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(flatPad, top);
        paintLanyard(painter, m, m_configuration.lanyardColor);
        paintBody(painter, m, m_configuration);
        paintClip(painter, m);
    }
    const QColor shade = faded(Qt::black, 0.3);
    m_flat.ratio = ratio;
    m_flat.card = card;
    m_flat.cardOrigin = QPointF(flatPad, top);
    m_flat.restShadow = SoftShadow::of(card, shade, restRadius);
    m_flat.hoverShadow = SoftShadow::of(card, shade, hoverRadius);
}

void OvrinBadgeCard::paintEvent(QPaintEvent*)
{
    // Leaves before anything divides by the card's size, as projection does.
    if (m_configuration.cardWidth <= 0)
        return;
    QPainter painter(this);
    // At the ratio of what is painted on: the screen, or a picture of another ratio.
    paintFlat(pixelRatioOf(painter));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = cardFrame();
    const QTransform turn = projection(m_shown, frame.width(), frame.height());
    const Shadow shade = shownShadow();
    // Each shadow is the card's shape grown by its own blur margin.
    const auto drawShadowImage = [&](const SoftShadow& shadow, double opacity) {
        if (opacity <= 0)
            return;
        const QPointF origin = m_flat.cardOrigin - shadow.offset;
        // Reads left to right: the frame's corner within the shadow image goes to the origin, the
        // turn is applied, and the result is placed in the widget. The shadow's offset comes after
        // the turn, so it is not foreshortened. Setting the world transform replaces the previous
        // one, so each draw states the whole chain.
        painter.setWorldTransform(QTransform::fromTranslate(-origin.x(), -origin.y()) * turn
                                  * QTransform::fromTranslate(frame.left() + shade.offset.x(), frame.top() + shade.offset.y()));
        painter.setOpacity(opacity);
        painter.drawImage(QPointF(0, 0), shadow.image);
    };
    // The radius moves from 20 to 30 as the two blurs cross-fade.
    drawShadowImage(m_flat.restShadow, std::clamp(1 - m_hoverFraction, 0.0, 1.0));
    drawShadowImage(m_flat.hoverShadow, std::clamp(m_hoverFraction, 0.0, 1.0));
    painter.setOpacity(1);
    painter.setWorldTransform(QTransform::fromTranslate(-m_flat.cardOrigin.x(), -m_flat.cardOrigin.y()) * turn
                              * QTransform::fromTranslate(frame.left(), frame.top()));
    painter.drawImage(QPointF(0, 0), m_flat.card);
}

void OvrinBadgeCard::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF frame = cardFrame();
    // Tested against the level frame, not the tilted outline, so the card's own movement cannot
    // slip it from under a still pointer. The lanyard and the shadow room count as outside. A
    // frame of zero width contains no point, so tilt() does not divide by zero.
    if (!frame.contains(event->position())) {
        setHovering(false);
        return;
    }
    if (!m_hovering)
        setHovering(true);
    const QPointF local = event->position() - frame.topLeft();
    moveTilt(tilt(local, frame.width(), frame.height()), Spring{0.1, 0.8});
}

void OvrinBadgeCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void OvrinBadgeCard::setHovering(bool hovering)
{
    // Needed because moves outside the frame call this repeatedly; without it each one would
    // restart the return springs.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    const Spring spring{0.4, 0.7};
    if (m_hoverAnimation)
        m_hoverAnimation->stop();
    delete m_hoverAnimation;
    m_hoverAnimation = new SpringAnimation(spring, this);
    // Starting from the fraction now shown lets a reversal half-way carry on without a jump.
    m_hoverAnimation->setStartValue(m_hoverFraction);
    m_hoverAnimation->setEndValue(hovering ? 1.0 : 0.0);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Values above 1 are kept so that an overshoot still widens the radius in shownShadow;
        // paintEvent clamps them for opacity.
        m_hoverFraction = std::clamp(value.toDouble(), 0.0, 1.5);
        update();
    });
    m_hoverAnimation->start();
    // Only leaving levels the card here; on entering, mouseMoveEvent sets the tilt right
    // afterwards.
    if (!hovering)
        moveTilt({}, spring);
}

// The target changes at once, and m_shown follows as the spring runs. Each pointer move replaces
// the running animation with one that starts at the shown angles. Deleting the old one clears the
// QPointer, and deleting null the first time is harmless.
void OvrinBadgeCard::moveTilt(Tilt target, Spring spring)
{
    m_target = target;
    if (m_tiltAnimation)
        m_tiltAnimation->stop();
    delete m_tiltAnimation;
    m_tiltAnimation = new SpringAnimation(spring, this);
    // Both angles travel in one point, x for rotationX and y for rotationY, so a single animation
    // keeps them in step.
    m_tiltAnimation->setStartValue(QPointF(m_shown.rotationX, m_shown.rotationY));
    m_tiltAnimation->setEndValue(QPointF(target.rotationX, target.rotationY));
    connect(m_tiltAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QPointF angles = value.toPointF();
        m_shown = {angles.x(), angles.y()};
        update();
    });
    m_tiltAnimation->start();
}

} // namespace ovrin
