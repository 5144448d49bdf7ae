/*
 * Checks the panel that offers slide templates: their exact content, what a click hands to the
 * callback, and the panel's size and scrolling. The view keeps two parallel lists, each template
 * in its own scheme and again in the opposite one, and shows both drawings side by side. A click
 * passes on a copy with new ids, so the tests compare content and ids separately.
 */
#include "canvas/AddSlideView.h"
#include "platform/NamedImages.h"
#include "render/SlideImageSource.h"

#include "CanvasFixtures.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace ovrin;
using namespace ovrin::test;

namespace {

class AddSlide : public UiTest {};

// Flattens a slide into one line for comparison, such as "h1/center:Say the thing that
// matters.|body/center:This moment begins with you." or "image:rocket:480:0" for path, height and
// corner radius. Ids and colours are left out, so two copies of a template give equal text; blocks
// of other kinds are skipped.
QString texts(const Slide& slide)
{
    QStringList parts;
    for (const ContentBlock& block : slide.blocks) {
        if (const TextBlock* text = block.textBlock())
            parts << QStringLiteral("%1/%2:%3").arg(text->type.text(), text->contentAlignment.text(), text->content);
        else if (const ImageBlock* image = block.imageBlock())
            parts << QStringLiteral("image:%1:%2:%3").arg(image->imagePath).arg(image->imageHeight).arg(image->cornerRadius);
    }
    return parts.join(u'|');
}

TEST_F(AddSlide, FiveTemplatesVerbatimInAlternatingSchemes)
{
    const AddSlideView view(Theme::defaultTheme(), [](Slide) {});
    const QStringList captions{"Title Slide", "Story Slide", "Statement Slide", "Explain Slide", "Visual Slide"};
    QStringList shown;
    for (const QLabel* label : view.findChildren<QLabel*>(QStringLiteral("templateCaption")))
        shown << label->text();
    EXPECT_EQ(shown, captions);
    const QStringList expected{
        "h1/center:Say the thing that matters.|body/center:This moment begins with you.",
        "h2/leading:Everything starts here.|body/leading:On an empty page waiting for your ideas. Fill it with "
        "greatness.|image:rocket:480:0",
        "h2/center:One idea can tilt the room.|quote/center:Let this be that idea.",
        "h2/leading:Break it down|body/leading:- Show them the path; /n - Keep it simple; - Leave the room for "
        "meaning.",
        "image:rocket:640:0|body/center:Let the moment speak.",
    };
    const ContentArrangement arrangements[] = {ContentArrangement::center, ContentArrangement::top,
                                               ContentArrangement::center, ContentArrangement::top,
                                               ContentArrangement::center};
    // The loop below indexes both lists up to 4, so a wrong size has to stop the test here.
    ASSERT_EQ(view.templateSlides().size(), 5);
    ASSERT_EQ(view.templateAltSlides().size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Slide& slide = view.templateSlides()[i];
        const Slide& alt = view.templateAltSlides()[i];
        EXPECT_EQ(texts(slide), expected[i]);
        EXPECT_EQ(texts(alt), expected[i]);
        // Odd indexes, the second and fourth templates, start in the alternative scheme.
        EXPECT_EQ(slide.usesAltScheme, i % 2 == 1) << "standard, alternative, standard ...";
        EXPECT_EQ(alt.usesAltScheme, !slide.usesAltScheme);
        EXPECT_EQ(slide.contentArrangement, arrangements[i]);
        EXPECT_EQ(slide.overrideColor, std::nullopt);
        // Both drawings carry the same content, yet each is a slide of its own with its own id.
        EXPECT_NE(slide.id, alt.id);
        for (const ContentBlock& block : slide.blocks) {
            if (const TextBlock* text = block.textBlock()) {
                EXPECT_EQ(text->overrideColor, std::nullopt);
            }
            if (const ImageBlock* image = block.imageBlock()) {
                EXPECT_EQ(image->contentAlignment, ContentAlignment::center);
            }
        }
    }
    EXPECT_FALSE(view.templateSlides()[3].blocks[1].textBlock()->content.contains(u'\n'));
}

// Clicks thumbnails and compares the slides received with the templates and with each other.
TEST_F(AddSlide, EachClickHandsOneFreshSlide)
{
    QList<Slide> added;
    AddSlideView view(Theme::defaultTheme(), [&](Slide slide) { added.append(slide); });
    view.resize(AddSlideView::minimumWidth, AddSlideView::maximumHeight);
    view.show();
    // Lets the layout settle, so that the thumbnails have their places before the mouse events are
    // sent.
    QApplication::processEvents();
    const QList<QAbstractButton*> thumbnails = view.findChildren<QAbstractButton*>(QStringLiteral("templateThumbnail"));
    // Two drawings for each of five templates, in row order: template i has its left drawing at 2i
    // and its right one at 2i + 1.
    ASSERT_EQ(thumbnails.size(), 10);
    // The right drawing of "Title Slide".
    QTest::mouseClick(thumbnails[1], Qt::LeftButton);
    ASSERT_EQ(added.size(), 1);
    const Slide& template1 = view.templateAltSlides()[0];
    EXPECT_TRUE(added[0].usesAltScheme);
    EXPECT_EQ(added[0].contentArrangement, ContentArrangement::center);
    EXPECT_EQ(texts(added[0]), texts(template1));
    EXPECT_EQ(added[0].overrideColor, std::nullopt);
    // If the template's own id were handed out, adding it twice would put two slides with one id
    // into a presentation.
    EXPECT_NE(added[0].id, template1.id);

    QTest::mouseClick(thumbnails[1], Qt::LeftButton);
    ASSERT_EQ(added.size(), 2);
    EXPECT_NE(added[1].id, added[0].id);
    for (qsizetype i = 0; i < added[1].blocks.size(); ++i) {
        EXPECT_NE(added[1].blocks[i].id(), added[0].blocks[i].id()) << "fresh block ids on every pick";
        EXPECT_NE(added[1].blocks[i].id(), template1.blocks[i].id());
    }
    QTest::mouseClick(thumbnails[2], Qt::LeftButton);
    ASSERT_EQ(added.size(), 3);
    // Index 2 is the left drawing of the second template, which is in the alternative scheme; left
    // does not always mean standard.
    EXPECT_TRUE(added[2].usesAltScheme) << "left drawing of \"Story Slide\"";

    const AddSlideView other(Theme::defaultTheme(), [](Slide) {});
    // Ids are also made anew for each view, not shared as constants.
    EXPECT_NE(other.templateSlides()[0].id, view.templateSlides()[0].id);
}

TEST_F(AddSlide, PanelScrollsWithoutBarsAtItsMinimumWidth)
{
    // The image lookup is static and so shared by the whole process. It has to be in place before
    // the snapshot draws the rocket, and it is cleared right after so that later tests do not
    // inherit it.
    SlideImageSource::setNamedImages([](const QString& name) { return NamedImages::image(name); });
    ASSERT_TRUE(NamedImages::hasImage(QStringLiteral("rocket")));
    AddSlideView view(Theme::defaultTheme(), [](Slide) {});
    view.resize(AddSlideView::minimumWidth, AddSlideView::maximumHeight);
    const QImage picture = snapshot(&view, QStringLiteral("add-slide-view"));
    SlideImageSource::setNamedImages({});
    EXPECT_EQ(view.minimumSize().width(), 400);
    EXPECT_EQ(view.maximumSize().height(), 640);
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("addSlideScrollArea"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    // Hidden bars alone would also fit a panel with nothing to scroll; a maximum above 0 shows
    // that there is more content below.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rows are taller than the panel";
    const QList<QAbstractButton*> thumbnails = view.findChildren<QAbstractButton*>(QStringLiteral("templateThumbnail"));
    // Two columns of 183 take 366 of the 400 pixels and leave 34 for margins and gap. The height
    // follows from 16:9: 183 * 9 / 16 is about 103.
    EXPECT_NEAR(thumbnails[0]->width(), 183, 3);
    EXPECT_NEAR(thumbnails[0]->height(), 103, 3);
    EXPECT_EQ(picture.width(), 400);
}

} // namespace
