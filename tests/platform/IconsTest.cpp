/*
 * Renders symbols by name and judges them by their pixels instead of against stored pictures. Two
 * hand-kept lists drive the tests: the names the screens use, and the groups of states that must
 * be told apart. Two helpers turn renderings into numbers, one counting visible pixels and one
 * comparing two images, and the thresholds in the tests are set against those numbers. Other tests
 * cover tint, sizes, weights, dimming and the HTML form. The last one judges nothing itself and
 * lays the symbols out on one sheet for a person to look at.
 */
#include "platform/Icons.h"

#include "model/PredefinedBlockType.h"
#include "support/Snapshot.h"

#include <QFont>
#include <QPainter>
#include <QGuiApplication>
#include <QPalette>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// Every symbol name the screens use, gathered by hand from their descriptions.
const QStringList usedNames{
    "1.circle.fill", "2.circle.fill",
    "align.vertical.bottom", "align.vertical.center", "align.vertical.top", "arrow.down", "arrow.forward",
    "arrow.left.and.right", "arrow.left.arrow.right", "arrow.right", "arrow.right.circle",
    "arrow.trianglehead.counterclockwise", "arrow.up", "arrow.up.and.down", "arrow.up.document", "arrow.up.right",
    "arrow.uturn.backward", "arrow.uturn.backward.circle", "arrow.uturn.down", "arrow.uturn.forward", "atom",
    "banknote", "batteryblock.fill", "beziercurve", "binoculars", "birthday.cake.fill", "bolt.fill",
    "book.pages.fill", "brain.fill", "bubble.middle.bottom", "cabinet.fill", "chart.bar.horizontal.page.fill",
    "chart.bar.xaxis", "chart.xyaxis.line", "checkmark", "checkmark.circle", "checkmark.circle.fill",
    "checkmark.seal", "checkmark.seal.text.page.fill", "chevron.down", "chevron.down.circle.fill",
    "chevron.forward.2", "chevron.left", "chevron.right", "chevron.up", "chevron.up.circle.fill", "circle",
    "circle.bottomhalf.filled", "circle.dashed", "circle.fill", "clock", "clock.fill", "crop", "curtains.open",
    "delete.left.fill", "desktopcomputer", "dice", "doc.text.magnifyingglass", "document.fill", "document.on.clipboard",
    "document.on.document.fill", "ellipsis", "engine.combustion.fill", "envelope.fill",
    "exclamationmark.circle.fill", "exclamationmark.octagon.fill", "exclamationmark.triangle", "eye.fill",
    "face.smiling", "figure", "figure.fencing", "figure.run", "flag.fill", "flask.fill", "fleuron",
    "folder.badge.plus", "gearshape", "hammer.fill", "hand.raised", "hand.raised.fill", "heart", "heart.fill",
    "highlighter", "hourglass", "info.circle", "info.circle.fill", "key.horizontal.fill", "lanyardcard.fill",
    "lightbulb.fill", "line.3.horizontal", "list.bullet.rectangle", "list.number", "lizard.fill", "lock.open",
    "loupe", "magnifyingglass", "mic.fill", "minus.circle.fill", "minus.rectangle", "minus.rectangle.portrait",
    "mountain.2.fill", "music.microphone", "note.text", "oval.fill", "paint.bucket.classic", "paintbrush",
    "paintbrush.fill", "paintpalette", "paintpalette.fill", "pause", "pencil", "person", "person.2.fill",
    "person.3", "person.3.sequence.fill", "person.crop.artframe", "person.fill", "person.text.rectangle",
    "person.text.rectangle.fill", "photo", "photo.artframe", "photo.on.rectangle.angled", "play.circle.fill",
    "play.fill", "plus", "plus.circle.fill", "plus.rectangle", "plus.rectangle.fill", "plus.rectangle.portrait",
    "point.topleft.down.to.point.bottomright.curvepath", "printer.filled.and.paper", "questionmark",
    "questionmark.circle", "questionmark.circle.fill", "quote.opening", "rectangle.bottomhalf.filled",
    "rectangle.dashed", "rectangle.fill.on.rectangle.angled.fill", "rectangle.grid.2x2.fill",
    "rectangle.landscape.rotate", "rectangle.stack", "richtext.page.fill", "rotate.left", "rotate.right", "ruler",
    "scalemass", "scroll.fill", "seal.fill", "sidebar.squares.leading", "sidebar.squares.trailing",
    "slash.circle.fill", "sparkle", "square.3.layers.3d.down.right", "square.and.arrow.down",
    "square.and.arrow.up", "square.fill", "stop.circle.fill", "sunglasses.fill", "swatchpalette", "tablecells",
    "text.aligncenter", "text.alignleft", "text.alignright", "text.pad.header", "textformat", "textformat.size",
    "textformat.size.larger", "textformat.size.smaller", "theatermasks", "theatermasks.fill", "trash",
    "triangle.fill", "tropicalstorm", "videoprojector.fill", "wand.and.sparkles", "waveform.path.ecg", "xmark",
    "xmark.circle.fill",
};

// Pairs and sequences that stand for states of one control and must look different.
const QList<QStringList> stateGroups{
    {"heart", "heart.fill"},
    {"circle", "checkmark.circle.fill"},
    {"circle", "checkmark.circle"},
    {"circle", "circle.bottomhalf.filled", "circle.fill"},
    {"hand.raised", "hand.raised.fill"},
    {"theatermasks", "theatermasks.fill"},
    {"paintpalette", "paintpalette.fill"},
    {"person.text.rectangle", "person.text.rectangle.fill"},
    {"info.circle", "info.circle.fill"},
    {"questionmark.circle", "questionmark.circle.fill"},
    {"plus.rectangle", "plus.rectangle.fill", "plus.rectangle.portrait"},
    {"minus.rectangle", "minus.rectangle.portrait"},
    {"sidebar.squares.leading", "sidebar.squares.trailing"},
    {"circle.fill", "seal.fill", "triangle.fill", "oval.fill", "square.fill"},
    {"rotate.left", "rotate.right"},
    {"textformat.size.larger", "textformat.size.smaller"},
    {"chevron.up", "chevron.down"},
    {"text.alignleft", "text.aligncenter", "text.alignright"},
    {"align.vertical.top", "align.vertical.center", "align.vertical.bottom"},
};

// Counts the pixels whose alpha is above 40 of 255, so faint antialiased edges are left out.
// Colour plays no part: a white symbol would count as much as a black one.
int inkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 40;
    return count;
}

// Pixels that differ clearly between two renderings, as a share of the larger one's ink.
double difference(const QImage& a, const QImage& b)
{
    // The loops run over the bounds of the first image and read the second at the same points, so
    // both must have the same size. The callers here draw both at 48.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 80;
    // The result is a ratio, not a percentage, and can pass 1: two shapes of 100 pixels each that
    // don't overlap differ in 200 pixels, giving 2.0. The 1 in the maximum keeps two blank images
    // from dividing by zero; they give 0.
    return double(differing) / std::max({inkPixels(a), inkPixels(b), 1});
}

} // namespace

// Together the loop and the final count show that the table and the list hold the same names:
// every listed name is in the table, and the sizes are equal. This works only while the list has
// no duplicates, so a new symbol goes into both places, once each.
TEST(IconsTest, EveryUsedNameIsInTheTableAndDraws)
{
    for (const QString& name : usedNames) {
        // Names the symbol in the message of a failure, since the checks below are the same for
        // every name.
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Icons::hasSymbol(name));
        const QImage image = Icons::image(name, 48, Qt::black);
        EXPECT_GT(inkPixels(image), 40);
        // Not the stand-in of an unknown name.
        EXPECT_GT(difference(image, Icons::image(QStringLiteral("no.such.symbol"), 48, Qt::black)), 0.3);
    }
    // The table holds nothing the screens do not use.
    EXPECT_EQ(Icons::names().size(), usedNames.size());
}

// Ties the kinds of the model to the symbols. Each kind's icon must be in the hand-kept list as
// well as in the table, so that the list stays complete and the drawing test above covers these
// icons too.
TEST(IconsTest, EveryStoryKindHasItsSymbol)
{
    const QList<PredefinedBlockType> kinds = PredefinedBlockType::allCases();
    // A kind added or removed has to be reflected in this number. The assertion ends the test
    // before the loop, so a list that came back empty can't pass by checking nothing.
    ASSERT_EQ(kinds.size(), 37);
    for (const PredefinedBlockType kind : kinds) {
        SCOPED_TRACE(kind.displayName().toStdString());
        EXPECT_TRUE(Icons::hasSymbol(kind.iconName()));
        EXPECT_TRUE(usedNames.contains(kind.iconName()));
    }
}

// A name missing from the table, or a null one, is reported by hasSymbol, yet drawing it still
// gives something visible. A mistyped name thus shows up on screen instead of leaving a blank
// control.
TEST(IconsTest, AnUnknownNameDrawsAVisibleStandIn)
{
    EXPECT_FALSE(Icons::hasSymbol(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(Icons::hasSymbol(QString()));
    EXPECT_GT(inkPixels(Icons::image(QStringLiteral("no.such.symbol"), 32, Qt::black)), 40);
    EXPECT_FALSE(Icons::symbol(QStringLiteral("no.such.symbol")).pixmap(32).isNull());
}

TEST(IconsTest, StatesOfOneControlLookDifferent)
{
    for (const QStringList& group : stateGroups) {
        for (int i = 0; i < group.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a symbol with itself. A group of
            // three gives 3 pairs, the group of five shapes gives 10.
            for (int j = i + 1; j < group.size(); ++j) {
                SCOPED_TRACE((group[i] + u' ' + group[j]).toStdString());
                EXPECT_GT(difference(Icons::image(group[i], 48, Qt::black), Icons::image(group[j], 48, Qt::black)), 0.1);
            }
        }
    }
}

TEST(IconsTest, TintSizeWeightAndDisabledDimming)
{
    const QImage red = Icons::image(QStringLiteral("heart.fill"), 40, QColor(200, 10, 10));
    // This point lies inside the filled heart, away from its smoothed edge, so it shows the tint
    // itself and not a blend. The checks further down sample the same point.
    const QColor centre = red.pixelColor(20, 22);
    EXPECT_EQ(centre.red(), 200);
    EXPECT_EQ(centre.green(), 10);

    // The icon is a little larger than the font size it goes with: both pairs fit a factor of 1.2.
    EXPECT_EQ(Icons::iconSize(10), 12);
    EXPECT_EQ(Icons::iconSize(20), 24);
    // Font size 20 gives an icon of 24, and the scale of 2.0 doubles that to 48 device pixels. The
    // ratio set on the pixmap makes it still take up 24 in a layout.
    const QPixmap atTwo = Icons::pixmap(QStringLiteral("plus"), 20, Qt::black, Icons::Weight::regular, 2.0);
    EXPECT_EQ(atTwo.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(atTwo.devicePixelRatio(), 2.0);

    // The change to the bold drawing falls somewhere above 500 and no later than 600.
    EXPECT_EQ(Icons::weightFor(500), Icons::Weight::regular);
    EXPECT_EQ(Icons::weightFor(600), Icons::Weight::bold);
    // Bold strokes are wider, so the same symbol must cover more pixels.
    EXPECT_GT(inkPixels(Icons::image(QStringLiteral("plus"), 48, Qt::black, Icons::Weight::bold)),
              inkPixels(Icons::image(QStringLiteral("plus"), 48, Qt::black)));

    const QIcon icon = Icons::symbol(QStringLiteral("heart.fill"), QColor(0, 0, 255));
    const QImage normal = icon.pixmap(40, QIcon::Normal).toImage();
    // The disabled form is dimmed through its alpha, from 255 to below 120, so the background
    // shows through it.
    const QImage disabled = icon.pixmap(40, QIcon::Disabled).toImage();
    EXPECT_EQ(normal.pixelColor(20, 22).alpha(), 255);
    EXPECT_LT(disabled.pixelColor(20, 22).alpha(), 120);
    // The name can be read back from an icon made by symbol, while an icon made elsewhere, here an
    // empty one, gives no name.
    EXPECT_EQ(Icons::symbolName(icon), QStringLiteral("heart.fill"));
    EXPECT_FALSE(Icons::symbolName(QIcon()));

    // The palette form follows the palette's text colour.
    EXPECT_EQ(Icons::symbol(QStringLiteral("heart.fill")).pixmap(40).toImage().pixelColor(20, 22).rgb(),
              QGuiApplication::palette().color(QPalette::Text).rgb());
}

TEST(IconsTest, InlineFormForRichText)
{
    const QString html = Icons::inlineHtml(QStringLiteral("sparkle"), 13, Qt::black);
    // The picture travels inside the HTML as a data URL, so a text document needs no resource
    // registered for it.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<img src=\"data:image/png;base64,")));
    // The width follows the same scale as iconSize: 13 times 1.2 is 15.6, given as the whole
    // number 16.
    EXPECT_TRUE(html.contains(QStringLiteral("width=\"16\"")));
    QTextDocument document;
    document.setHtml(QStringLiteral("Ask ") + html + QStringLiteral(" the Director"));
    // QTextDocument stands one object replacement character in plain text for an image. The X
    // takes its place in the expected length, so both texts have 18 characters; an image tag that
    // was not understood would change the count.
    EXPECT_EQ(document.toPlainText().size(), QStringLiteral("Ask X the Director").size());
}

// Makes a picture to look at and has no expectations of its own. The order of the list sets the
// places on the sheet.
TEST(IconsTest, ContactSheet)
{
    const QStringList names = usedNames;
    const int columns = 8, cellWidth = 170, cellHeight = 92;
    // Rounds up so that a last row that is not full still gets its space: 17 names give (17 + 7) /
    // 8 = 3 rows.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight + 8, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is filled before anything is painted.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(10);
    painter.setFont(font);
    for (int i = 0; i < names.size(); ++i) {
        // Cells fill row by row: index 9 is column 1 of row 1, with its corner at (170, 92).
        const QRect cell((i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight);
        // The symbol is drawn at 88 and painted into a box of 44, so the sheet holds it at half
        // size. Taking 22 from the centre puts the box in the middle of the cell.
        painter.drawImage(QRect(cell.center().x() - 22, cell.top() + 6, 44, 44), Icons::image(names[i], 88, QColor(30, 30, 36)));
        painter.setPen(QColor(90, 90, 100));
        // The symbol ends 50 below the top of the cell and the name starts at 56. Names have no
        // spaces, so long ones must be allowed to break anywhere.
        painter.drawText(cell.adjusted(2, 56, -2, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, names[i]);
    }
    // The painter must let go of the image before it is handed on.
    painter.end();
    test::saveSnapshot(sheet, QStringLiteral("symbols"));
}
