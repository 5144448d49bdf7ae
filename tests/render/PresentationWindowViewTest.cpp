/*
 * Drives the presenter's view with key, mouse and window events and judges it by the pixels it
 * draws, the state of its view model and the lines it prints. The fixture puts the view in a bare
 * host window over a document it owns; inputs go to the view, and keys it does not handle reach
 * the host, which records them. A table covers keys and clicks, while separate tests cover opening
 * and closing, blanking, live edits and picture decoding. The last two tests draw views that are
 * never shown, so their sizes and scales need no matching screen.
 */
#include "document/ImagePickerService.h"
#include "document/PresentationDocument.h"
#include "render/DecodedPictureCache.h"
#include "render/PresentationWindowView.h"
#include "support/CapturedOutput.h"
#include "support/ShownPicturesWait.h"
#include "support/TestEnvironment.h"
#include "theme/FontRegistry.h"
#include "theme/PredefinedThemes.h"

#include "PresenterTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <variant>

#include <gtest/gtest.h>

using namespace ovrin;
using namespace ovrin::test;

namespace {

const QString closing = QStringLiteral("[PresentationWindowView] Closing NSWindow");
const QString started = QStringLiteral("[PresentationWindowView] Presentation started");
const QString ended = QStringLiteral("[PresentationWindowView] Presentation ended");
const QString leftTapped = QStringLiteral("[PresentationGestureHandler] Left side tapped - previous slide");
const QString rightTapped = QStringLiteral("[PresentationGestureHandler] Right side tapped - next slide");

// The window around the view: it records the keys the view passes on (but Shift, which
// QTest presses before an upper-case letter).
class Host : public QWidget {
public:
    QList<int> passedOn;

protected:
    // Qt offers a key event that a widget ignored to its parent, so what arrives here is what the
    // view left unhandled. The base class is not called, which ends the event's journey at this
    // window.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Shift)
            passedOn.append(event->key());
    }
};

int pixelsNotBlack(const QImage& image, const QRect& region)
{
    int found = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence the inclusive
    // loops. A region outside the image intersects to an empty rectangle and counts 0.
    const QRect inside = region.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += image.pixelColor(x, y) != QColor(Qt::black) ? 1 : 0;
    }
    return found;
}

bool allBlack(const QImage& image)
{
    return pixelsNotBlack(image, image.rect()) == 0;
}

// The slide's background fills the view (16:9) and the end screen's texts sit in the middle.
bool showsSlide(const QImage& image, int index)
{
    // Two opposite corners, 4 pixels in, must both have the slide's colour, so black bars or a
    // black screen fail as well as the wrong slide.
    return near(image.pixelColor(4, 4), slideColor(index))
        && near(image.pixelColor(image.width() - 4, image.height() - 4), slideColor(index));
}

bool showsEndScreen(const QImage& image)
{
    // For a 640 x 360 image this is the 320 x 120 block at (160, 120). More than 100 lit pixels
    // there show that something is drawn; equal counts for the block and the whole image mean that
    // everything around it is black, which rules out a slide, whose background reaches the
    // corners.
    const QRect middle(image.width() / 4, image.height() / 3, image.width() / 2, image.height() / 3);
    return pixelsNotBlack(image, middle) > 100 && pixelsNotBlack(image, image.rect()) == pixelsNotBlack(image, middle);
}

class PresenterViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(FontRegistry::shared().ensureRegistered()); }

    // A presenter of three slides on slide `start`, in a shown 640 x 360 window.
    void open(std::optional<qsizetype> start = 1, int slides = 3)
    {
        document = std::make_unique<PresentationDocument>(presentationWith(slides), std::nullopt,
                                                          DocumentCollaborators{&defaults.store(), nullptr, {}});
        host = std::make_unique<Host>();
        auto* layout = new QVBoxLayout(host.get());
        // The host is 16:9 and the margins are zero, so the view gets the full 640 x 360 and a
        // slide fills it without bars, which showsSlide() relies on.
        layout->setContentsMargins(0, 0, 0, 0);
        view = new PresentationWindowView(*document, start, host.get());
        layout->addWidget(view);
        host->resize(640, 360);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    QImage grab() const { return view->grab().toImage(); }

    // Members are destroyed in reverse order: the host with its child view, then the document,
    // then the defaults whose store the document was given. Keep the declarations in this order so
    // that nothing outlives what it points to.
    ScopedDefaults defaults;
    std::unique_ptr<PresentationDocument> document;
    std::unique_ptr<Host> host;
    PresentationWindowView* view = nullptr;
};

// A slide's large picture is decoded off the GUI thread for the size the presenter shows it at:
// a quiet fill stands in for it until it lands.
TEST_F(PresenterViewTest, ShowsALargePictureOnceDecodedAtTheSizeShown)
{
    ScopedAppPaths paths;
    // One byte a pixel with a single-colour palette keeps the source at 9 MB; every pixel is entry
    // 0, the green looked for below.
    QImage large(3000, 3000, QImage::Format_Indexed8);
    large.setColorTable({qRgb(40, 180, 60)});
    large.fill(0);
    const QString file = ImagePickerService::tempImagesDirectory() + QStringLiteral("/presented.png");
    ASSERT_TRUE(large.save(file));
    Presentation presentation = presentationWith(1);
    Slide& slide = presentation.arc.sections[0].blocks[0].slides[0];
    slide.blocks = {ImageBlock{QUuid::createUuid(), ContentAlignment::center, file, 800, 0}};
    slide.contentArrangement = ContentArrangement::center;
    // Decodes still running must finish before the baseline is read, or their bytes would be
    // charged to this picture.
    ASSERT_TRUE(awaitPictures());
    const qsizetype keptBefore = DecodedPictureCache::shared().usedBytes();
    document = std::make_unique<PresentationDocument>(presentation, std::nullopt,
                                                      DocumentCollaborators{&defaults.store(), nullptr, {}});
    host = std::make_unique<Host>();
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view = new PresentationWindowView(*document, 0, host.get());
    layout->addWidget(view);
    host->resize(640, 360);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    const QPoint centre(320, 180);
    EXPECT_FALSE(near(grab().pixelColor(centre), QColor(40, 180, 60))) << "not decoded on the GUI thread";
    ASSERT_TRUE(awaitPictures());
    EXPECT_TRUE(near(grab().pixelColor(centre), QColor(40, 180, 60)));
    // Shown about 250 pixels tall: kept at no more than 384 x 384, not at its own 36 MB.
    EXPECT_LE(DecodedPictureCache::shared().usedBytes() - keptBefore, 384 * 384 * 4);
}

// One input: a key (as typed: a character, or a key without one), a held key's repeat, or a
// click at a fraction of the width.
struct Key {
    Qt::Key key;
    char character = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool repeat = false;
};
struct Click {
    double x;
};
using Input = std::variant<Key, Click>;

Key key(Qt::Key key) { return Key{key}; }
Key typed(char character, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return Key{Qt::Key_unknown, character, modifiers};
}
// send() gives a repeat an empty text, so this suits keys known by their code; the held-letter
// test further down builds its own events with a text.
Key held(Qt::Key key) { return Key{key, 0, Qt::NoModifier, true}; }

struct InputCase {
    const char* name;
    qsizetype start;
    QList<Input> inputs;
    qsizetype index;
    bool atEnd;
    bool blank;
    bool closed;
    // Keys the host must receive; empty means that none got past the view.
    QList<int> passedOn = {};
    // Printed in this order, among the presenter state's lines.
    QStringList lines = {};
};

void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class PresenterInput : public PresenterViewTest, public testing::WithParamInterface<InputCase> {
protected:
    // Turns one table entry into events on the view itself. A repeat is checked first, because
    // QTest::keyClick() sends a fresh press and release and has no way to mark them as
    // auto-repeat.
    void send(const Input& input)
    {
        if (const Key* k = std::get_if<Key>(&input)) {
            if (k->repeat) {
                QKeyEvent press(QEvent::KeyPress, k->key, k->modifiers, QString(), true);
                QApplication::sendEvent(view, &press);
            } else if (k->character) {
                QTest::keyClick(view, k->character, k->modifiers);
            } else {
                QTest::keyClick(view, k->key, k->modifiers);
            }
        } else {
            // The cast rounds down: at width 640, 0.499 gives x = 319, the last pixel of the left
            // half, and 0.5 gives 320, the first of the right.
            const int x = int(std::get<Click>(input).x * view->width());
            QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, view->height() / 2));
        }
    }
};

TEST_P(PresenterInput, ActsAsTheKeyTableSays)
{
    const InputCase& c = GetParam();
    // Opened before the capture begins, so the lines printed at the start stay out of the
    // comparison.
    open(c.start);
    QStringList printed;
    {
        CapturedOutput output;
        for (const Input& input : c.inputs)
            send(input);
        for (const QString& line : output.lines()) {
            if (!line.startsWith(QStringLiteral("[PresentationWindowViewModel]")))
                printed.append(line);
        }
    }
    EXPECT_EQ(view->viewModel().currentSlideIndex(), c.index);
    EXPECT_EQ(view->viewModel().isAtEnd(), c.atEnd);
    EXPECT_EQ(view->shouldBlankScreen(), c.blank);
    EXPECT_EQ(!host->isVisible(), c.closed);
    EXPECT_EQ(host->passedOn, c.passedOn);

    QStringList expected = c.lines;
    // A case that closes lists just its tap lines; the two closing lines are added here. A left
    // click on the first slide thus expects the tap, then the closing, then the end of the
    // presentation.
    if (c.closed)
        expected << closing << ended;
    EXPECT_EQ(printed, expected);
}

// Cases start on slide 1 of three where a step must be possible both ways, and on 0 or 2 to reach
// an end. In the last case the press goes from 0 to 1, the first repeat to 2 and the second to the
// end screen, where the index stays 2.
INSTANTIATE_TEST_SUITE_P(
    Table, PresenterInput,
    testing::Values(
        // Every row of the key table, from the middle slide of three.
        InputCase{"LeftArrow", 1, {key(Qt::Key_Left)}, 0, false, false, false},
        InputCase{"PageUp", 1, {key(Qt::Key_PageUp)}, 0, false, false, false},
        InputCase{"RightArrow", 1, {key(Qt::Key_Right)}, 2, false, false, false},
        InputCase{"Space", 1, {key(Qt::Key_Space)}, 2, false, false, false},
        InputCase{"PageDown", 1, {key(Qt::Key_PageDown)}, 2, false, false, false},
        InputCase{"Return", 1, {key(Qt::Key_Return)}, 2, false, false, false},
        InputCase{"EscapeOnASlide", 1, {key(Qt::Key_Escape)}, 1, false, false, true},
        InputCase{"N", 1, {typed('n')}, 2, false, false, false},
        InputCase{"P", 1, {typed('p')}, 0, false, false, false},
        InputCase{"B", 1, {typed('b')}, 1, false, true, false},
        InputCase{"Period", 1, {typed('.')}, 1, false, true, false},
        InputCase{"PeriodRestoresTheScreen", 1, {typed('b'), typed('.')}, 1, false, false, false},
        InputCase{"UpperCaseN", 1, {typed('N', Qt::ShiftModifier)}, 2, false, false, false},
        InputCase{"UpperCaseP", 1, {typed('P', Qt::ShiftModifier)}, 0, false, false, false},
        InputCase{"UpperCaseBRestoresTheScreen", 1, {typed('b'), typed('B', Qt::ShiftModifier)}, 1, false, false, false},
        InputCase{"OtherLetterPassesOn", 1, {typed('x')}, 1, false, false, false, {Qt::Key_X}},
        InputCase{"DigitPassesOn", 1, {typed('7')}, 1, false, false, false, {Qt::Key_7}},
        // Both halves of a click, split at half the width.
        InputCase{"ClickOnTheLeftHalf", 1, {Click{0.499}}, 0, false, false, false, {}, {leftTapped}},
        InputCase{"ClickOnTheRightHalf", 1, {Click{0.5}}, 2, false, false, false, {}, {rightTapped}},
        // Off the first slide: every previous step closes.
        InputCase{"LeftArrowOnTheFirstSlideCloses", 0, {key(Qt::Key_Left)}, 0, false, false, true},
        InputCase{"PageUpOnTheFirstSlideCloses", 0, {key(Qt::Key_PageUp)}, 0, false, false, true},
        InputCase{"POnTheFirstSlideCloses", 0, {typed('p')}, 0, false, false, true},
        InputCase{"LeftClickOnTheFirstSlideCloses", 0, {Click{0.1}}, 0, false, false, true, {}, {leftTapped}},
        // The last slide leads to the end screen; every next step there closes.
        InputCase{"NextOnTheLastSlideShowsTheEnd", 2, {key(Qt::Key_Right)}, 2, true, false, false},
        InputCase{"RightArrowOnTheEndCloses", 2, {key(Qt::Key_Right), key(Qt::Key_Right)}, 2, true, false, true},
        InputCase{"SpaceOnTheEndCloses", 2, {key(Qt::Key_Space), key(Qt::Key_Space)}, 2, true, false, true},
        InputCase{"PageDownOnTheEndCloses", 2, {key(Qt::Key_PageDown), key(Qt::Key_PageDown)}, 2, true, false, true},
        InputCase{"ReturnOnTheEndCloses", 2, {key(Qt::Key_Return), key(Qt::Key_Return)}, 2, true, false, true},
        InputCase{"NOnTheEndCloses", 2, {typed('n'), typed('n')}, 2, true, false, true},
        InputCase{"RightClickOnTheEndCloses", 2, {Click{0.9}, Click{0.9}}, 2, true, false, true, {},
                  {rightTapped, rightTapped}},
        InputCase{"PreviousOnTheEndShowsTheLastSlide", 2, {key(Qt::Key_Right), key(Qt::Key_Left)}, 2, false, false, false},
        // Escape closes in every state.
        InputCase{"EscapeOnTheBlankScreen", 1, {typed('b'), key(Qt::Key_Escape)}, 1, false, true, true},
        InputCase{"EscapeOnTheEndScreen", 2, {key(Qt::Key_Right), key(Qt::Key_Escape)}, 2, true, false, true},
        // A held key repeats its action.
        InputCase{"HeldArrowRepeats", 0, {key(Qt::Key_Right), held(Qt::Key_Right), held(Qt::Key_Right)}, 2, true, false, false}),
    [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

TEST_F(PresenterViewTest, HeldLetterKeyRepeatsByItsCharacter)
{
    open(0);
    // Built by hand so that each event carries the text "n". With three slides the press and two
    // repeats go from 0 to 1, to 2 and to the end screen; if a repeat were ignored, the model
    // would still be on a slide.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    QApplication::sendEvent(view, &first);
    for (int i = 0; i < 2; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"), true);
        QApplication::sendEvent(view, &repeat);
        EXPECT_TRUE(repeat.isAccepted());
    }
    EXPECT_TRUE(view->viewModel().isAtEnd());
}

TEST_F(PresenterViewTest, StartsAndEndsOncePerOpening)
{
    QStringList lines;
    {
        CapturedOutput output;
        open(0);
        host->hide(); // hidden, not closed
        host->show();
        host->showMinimized();
        host->showNormal();
        // Closing from outside prints the end without the view's own closing line, unlike Escape
        // below.
        host->close(); // as the window's own close button does
        // Shown again after a close: a new presentation on the same view.
        host->show();
        QTest::keyClick(view, Qt::Key_Escape);
        lines = output.lines().filter(QRegularExpression(QStringLiteral("^\\[Presentation")));
    }
    const QString initialized =
        QStringLiteral("[PresentationWindowViewModel] Initialized with 3 slides, starting at index 0");
    // Hiding and minimising leave no line. The first start and end belong to open() and close(),
    // the second start to the show after it, and the last two lines to Escape. The model's line
    // comes once because the view and its model live on through the close.
    EXPECT_EQ(lines, (QStringList{initialized, started, ended, started, closing, ended}));
}

TEST_F(PresenterViewTest, TakesTheFocusWithoutAFrame)
{
    open(0);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
    const QImage image = grab();
    EXPECT_TRUE(showsSlide(image, 0));
    // A focus frame would show at the outermost pixel, which the check 4 pixels in would miss.
    EXPECT_TRUE(near(image.pixelColor(0, 0), slideColor(0))) << "nothing drawn along the edge";
}

TEST_F(PresenterViewTest, ClosesItsOwnWindowNotTheActiveOne)
{
    open(0);
    QWidget editor;
    editor.resize(300, 200);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));

    // Sent to the view while the editor is the active window. x = 10 lies in the left half and
    // slide 0 has none before it, so the click closes, and it must take the presenter's window
    // rather than whichever is active.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(PresenterViewTest, BlankScreenHidesSlidesButNotTheEnd)
{
    open(1);
    EXPECT_TRUE(showsSlide(grab(), 1));

    QTest::keyClick(view, 'b');
    EXPECT_TRUE(allBlack(grab()));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->viewModel().currentSlideIndex(), 2);
    EXPECT_TRUE(allBlack(grab())) << "slides change unseen";

    // The index was 2, the last, so this step leads to the end screen. The blank flag stays set
    // and takes effect again on stepping back, until '.' clears it.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(view->shouldBlankScreen());
    EXPECT_TRUE(showsEndScreen(grab())) << "the end screen shows while blank";

    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_TRUE(allBlack(grab()));
    QTest::keyClick(view, '.');
    EXPECT_TRUE(showsSlide(grab(), 2));
}

TEST_F(PresenterViewTest, EditsWhilePresentingShowAtOnce)
{
    open(2);
    EXPECT_TRUE(showsSlide(grab(), 2));

    Presentation edited = document->presentation();
    // Three slides are split as two in the first section and one in the second, so this is slide
    // 2, the one shown.
    Slide& shown = edited.arc.sections[1].blocks.last().slides.last();
    shown.overrideColor = rgb(20, 40, 250);
    document->setPresentation(edited);
    // Grabbed right after the change with no wait between, so the view must have taken up the edit
    // by the time it draws.
    EXPECT_TRUE(near(grab().pixelColor(4, 4), QColor(20, 40, 250)));

    // The shown slide deleted: the first one shows, with the warning.
    CapturedOutput output;
    Presentation shorter = document->presentation();
    // Two slides remain while the index is 2, one past the last. Showing a slide resets it to 0,
    // and because the index is then valid, a later draw prints no second warning.
    shorter.arc.sections[1].blocks.clear();
    document->setPresentation(shorter);
    EXPECT_TRUE(showsSlide(grab(), 0));
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral(
        "[PresentationWindowViewModel] Warning: Index 2 out of bounds, resetting to first slide")});
}

TEST_F(PresenterViewTest, KeepsTheLastPresentationWhenTheDocumentGoes)
{
    open(0);
    // The view outlives its document here and must go on from what it last received; the key still
    // moves it to slide 1.
    document.reset();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(showsSlide(grab(), 1));
}

TEST_F(PresenterViewTest, PresentationWithoutSlidesShowsANewSlideThenTheEnd)
{
    open(std::nullopt, 0);
    const QImage first = grab();
    EXPECT_TRUE(near(first.pixelColor(4, 4), QColor(255, 255, 255))) << "the theme's background";
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(showsEndScreen(grab()));
}

// A slide of a built-in theme, as a talk would have it.
Presentation galleryPresentation()
{
    Presentation presentation = presentationWith(1, QStringLiteral("Quarterly Review"));
    presentation.theme = PredefinedThemes(PredefinedThemes::paris).theme();
    Slide& slide = presentation.arc.sections[0].blocks[0].slides[0];
    // The test slide comes with its own background colour; without it the theme's shows.
    slide.overrideColor.reset();
    TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 3, true, false);
    table.updateCell(1, 0, QStringLiteral("Revenue"));
    table.updateCell(1, 1, QStringLiteral("4.2 M"));
    table.updateCell(1, 2, QStringLiteral("+18 %"));
    table.updateCell(2, 0, QStringLiteral("Customers"));
    table.updateCell(2, 1, QStringLiteral("1,240"));
    table.updateCell(2, 2, QStringLiteral("+9 %"));
    slide.blocks = {textBlock(BlockType::h1, QStringLiteral("Where we stand")),
                    textBlock(BlockType::body, QStringLiteral("Three quarters of growth, and what comes next.")),
                    table};
    return presentation;
}

// A full-screen presenter at each scale: every pixel is the slide's or the black beside it,
// never a blend of the two (a grey line down the edges), and the slide keeps its size to the
// pixel. 1366 x 768 holds a 1365.33 x 768 slide.
TEST_F(PresenterViewTest, SlideEdgesFallOnWholePixels)
{
    const struct {
        QSize pixels;
        qreal scale;
    } screens[] = {
        {QSize(1366, 768), 1}, {QSize(1366, 768), 1.25}, {QSize(1366, 768), 1.5}, {QSize(1366, 768), 2},
        {QSize(1920, 1080), 1.25}, {QSize(2880, 1800), 2}, {QSize(1366, 900), 1}, {QSize(1366, 900), 1.25},
        {QSize(1280, 1024), 1},
    };
    const QColor paper(247, 247, 245);
    Presentation plain = presentationWith(1);
    Slide& slide = plain.arc.sections[0].blocks[0].slides[0];
    // No text, since its smoothed edges would be counted as blends.
    slide.blocks.clear();
    slide.overrideColor = rgb(paper.red(), paper.green(), paper.blue());
    PresentationDocument presented(plain, std::nullopt, DocumentCollaborators{&defaults.store(), nullptr, {}});
    PresentationWindowView view(presented, 0);
    for (const auto& screen : screens) {
        const std::string name =
            QStringLiteral("%1 x %2 at %3").arg(screen.pixels.width()).arg(screen.pixels.height()).arg(screen.scale).toStdString();
        // The view spans the screen in whole points, as Qt rounds a window's size at the scale.
        view.resize(qRound(screen.pixels.width() / screen.scale), qRound(screen.pixels.height() / screen.scale));
        QImage image(screen.pixels, QImage::Format_RGB32);
        // render() works in points, and the ratio maps them to pixels. 1366 at 1.25 is 1092.8
        // points, rounded to 1093 for the view, or 1366.25 pixels, so the view's edge does not
        // fall on a pixel edge by itself.
        image.setDevicePixelRatio(screen.scale);
        // White differs from both black and the paper colour by more than the tolerance of 1, so a
        // pixel the view leaves unpainted counts as a blend too.
        image.fill(Qt::white);
        view.render(&image);

        QRect slideArea;
        int blends = 0;
        QPoint firstBlend;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (near(colour, paper, 1))
                    slideArea |= QRect(x, y, 1, 1);
                else if (colour != QColor(Qt::black) && blends++ == 0)
                    firstBlend = QPoint(x, y);
            }
        }
        EXPECT_EQ(blends, 0) << name << ": first at " << firstBlend.x() << "," << firstBlend.y() << " is "
                             << image.pixelColor(firstBlend).name().toStdString();
        // The largest 16:9 rectangle that fits: 1280 x 1024 gives min(80, 113.8) = 80, so 1280 x
        // 720.
        const double fit = std::min(screen.pixels.width() / 16.0, screen.pixels.height() / 9.0);
        EXPECT_NEAR(slideArea.width(), 16 * fit, 1) << name;
        EXPECT_NEAR(slideArea.height(), 9 * fit, 1) << name;
        // Pixels are numbered from 0, so 1280 columns have their middle at 639.5; center() returns
        // whole numbers, hence the tolerance of 1.
        EXPECT_NEAR(slideArea.center().x(), (screen.pixels.width() - 1) / 2.0, 1) << name;
        EXPECT_NEAR(slideArea.center().y(), (screen.pixels.height() - 1) / 2.0, 1) << name;
    }
}

// The three screens at full size; written out when OVRIN_RENDER_GALLERY_DIR names a folder.
TEST_F(PresenterViewTest, ScreensAtFullSize)
{
    PresentationDocument gallery(galleryPresentation(), std::nullopt,
                                 DocumentCollaborators{&defaults.store(), nullptr, {}});
    PresentationWindowView screen(gallery, 0);
    screen.resize(1920, 1080);
    auto save = [](const QImage& image, const char* name) {
        const QString folder = qEnvironmentVariable("OVRIN_RENDER_GALLERY_DIR");
        // With the variable unset nothing is written, and the checks on the images still run.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(folder).filePath(QLatin1String(name))));
        }
    };

    const QImage slide = screen.grab().toImage();
    EXPECT_EQ(slide.size(), QSize(1920, 1080));
    EXPECT_FALSE(allBlack(slide));
    save(slide, "presenter-slide.png");

    QTest::keyClick(&screen, 'b');
    const QImage blank = screen.grab().toImage();
    EXPECT_TRUE(allBlack(blank));
    save(blank, "presenter-blank.png");

    // Ends the blank state. The end screen would show either way, but going back to the slide
    // further down would draw black.
    QTest::keyClick(&screen, 'b');
    QTest::keyClick(&screen, Qt::Key_Right);
    const QImage end = screen.grab().toImage();
    EXPECT_TRUE(showsEndScreen(end));
    save(end, "presenter-end.png");

    // On a screen of another shape the slide keeps 16:9, centred, with black bars.
    QTest::keyClick(&screen, Qt::Key_Left);
    // The slide becomes 1280 x 720, leaving (1024 - 720) / 2 = 152 black rows above and below; the
    // strips of 150 stay inside them, and the copy of rows 200 to 799 lies within the slide.
    screen.resize(1280, 1024);
    const QImage boxed = screen.grab().toImage();
    EXPECT_TRUE(allBlack(boxed.copy(0, 0, 1280, 150)));
    EXPECT_TRUE(allBlack(boxed.copy(0, 1024 - 150, 1280, 150)));
    EXPECT_FALSE(allBlack(boxed.copy(0, 200, 1280, 600)));
    save(boxed, "presenter-slide-5x4.png");
}

} // namespace
