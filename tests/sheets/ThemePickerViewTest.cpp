/*
 * Tests the theme picker: which sections and cards it shows, which cards are outlined, what a
 * click does to the document, and how a card is drawn. Each picker combines the current theme of
 * the model with custom themes from a shared source and the built-in list. A test therefore sets
 * the theme and installs a loader before it builds the picker. Clicks then run through the model,
 * where the undo stack, the date and the dirty flag can be checked, and the cards are read back to
 * see the outline move.
 */
#include "sheets/ThemePickerView.h"

#include "EditorFixture.h"

#include "platform/NamedColors.h"
#include "platform/SharedInstance.h"
#include "sheets/CustomThemeSource.h"
#include "sheets/ThemePickerCard.h"
#include "theme/PredefinedThemes.h"
#include "ui/AdaptiveGridLayout.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class ThemePickerViewTest : public test::EditorFixture {
protected:
    // Paris is the theme that tests start from unless they set another. The base fixture is
    // complete by the time this body runs, so opening a presentation here is possible.
    ThemePickerViewTest() { setTheme(PredefinedThemes(PredefinedThemes::paris).theme()); }

    void setTheme(const Theme& theme)
    {
        // Works on a copy, so start keeps its own theme and date for later comparisons.
        Presentation p = start;
        p.theme = theme;
        open(p);
    }

    // A card's names in a section, with the outlined ones marked by a star.
    static QStringList labels(const ThemePickerView& picker, const QString& section)
    {
        // Turns cards into comparable text: an outlined Paris reads "Paris*". A section that is
        // not shown gives an empty list.
        QStringList names;
        for (const ThemePickerCard* card : picker.cards(section))
            names.append(card->themeName() + (card->isSelected() ? QStringLiteral("*") : QString()));
        return names;
    }

    // Builds the expected default section from the full list of built-in themes, so the tests need
    // not repeat the names. Without an argument no name gets a star.
    static QStringList defaults(const QString& outlined = {})
    {
        QStringList names;
        for (const PredefinedThemes theme : PredefinedThemes::allCases())
            names.append(theme.rawValue() + (theme.rawValue() == outlined ? QStringLiteral("*") : QString()));
        return names;
    }

    static Theme withBodyColour(Theme theme, RGBColor colour)
    {
        // The theme arrives by value, so the caller's one stays as it was. One colour is the
        // smallest change that must make two themes unequal.
        theme.textStyles[BlockType::body].textColor = colour;
        return theme;
    }

    // Declared before installed, because members are built in this order and destroyed in reverse.
    // The source is thus alive for as long as it is installed.
    CustomThemeSource source;
    ScopedShared<CustomThemeSource> installed{source};
};

using Entry = CustomThemeSource::Entry;

} // namespace

TEST_F(ThemePickerViewTest, SectionsAndOutlines)
{
    const Theme paris = PredefinedThemes(PredefinedThemes::paris).theme();
    const Theme changed = withBodyColour(paris, RGBColor(0.1, 0.2, 0.3));
    // Differs from changed in the red channel alone, 0.9 against 0.1, so matching has to look at
    // colour values.
    const Theme other = withBodyColour(paris, RGBColor(0.9, 0.2, 0.3));
    struct Case {
        const char* name;
        Theme current;
        QList<Entry> custom;
        QStringList sections;
        // Holds at most one card, labelled "Custom", for a current theme that equals neither a
        // custom nor a built-in one.
        QStringList document;
        QStringList customCards;
        QStringList defaultCards;
    };
    const Entry mine{QUuid::createUuid(), QStringLiteral("Mine"), changed};
    // The same theme as Paris under another name. Outlines follow the theme's value, so both
    // "Paris copy" and the built-in card get one.
    const Entry copy{QUuid::createUuid(), QStringLiteral("Paris copy"), paris};
    const Entry newer{QUuid::createUuid(), QStringLiteral("Newer"), other};
    // In the last case the current theme is changed while the store holds just other. Nothing
    // matches, so the Document section appears and "Newer" has no outline.
    const Case cases[] = {
        {"built-in exactly", paris, {}, {"Default"}, {}, {}, defaults("Paris")},
        {"built-in changed in one text colour", changed, {}, {"Document", "Default"}, {"Custom*"}, {}, defaults()},
        {"custom identical to the current theme", changed, {mine}, {"Custom", "Default"}, {}, {"Mine*"}, defaults()},
        {"custom identical to a built-in", paris, {copy}, {"Custom", "Default"}, {}, {"Paris copy*"}, defaults("Paris")},
        {"several custom themes in store order", other, {newer, mine, copy}, {"Custom", "Default"}, {},
         {"Newer*", "Mine", "Paris copy"}, defaults()},
        {"custom themes but the current one none of them", changed, {newer}, {"Document", "Custom", "Default"},
         {"Custom*"}, {"Newer"}, defaults()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTheme(c.current);
        // Installed before the picker is built, as that is when the custom themes are to be read.
        // The lambda keeps its own copy of the list.
        source.install([custom = c.custom] { return custom; });
        ThemePickerView picker(*model);
        EXPECT_EQ(picker.sectionTitles(), c.sections);
        EXPECT_EQ(labels(picker, "Document"), c.document);
        EXPECT_EQ(labels(picker, "Custom"), c.customCards);
        EXPECT_EQ(labels(picker, "Default"), c.defaultCards);
    }
}

TEST_F(ThemePickerViewTest, CustomThemesAreReadOncePerPicker)
{
    int loads = 0;
    source.install([&loads] {
        ++loads;
        return QList<Entry>{{QUuid::createUuid(), QStringLiteral("Mine"), Theme::defaultTheme()}};
    });
    ThemePickerView picker(*model);
    // Changes the theme while the picker is alive. Its cards may be refreshed, but the count must
    // stay at one load.
    model->updateTheme(PredefinedThemes(PredefinedThemes::rome).theme());
    EXPECT_EQ(loads, 1);
    // Without a loader there are none.
    CustomThemeSource bare;
    // A separate object and not the installed one, so the loader above does not serve it.
    EXPECT_TRUE(bare.load().isEmpty());
}

TEST_F(ThemePickerViewTest, TheDocumentCardIsInertAndStaysOpen)
{
    const Theme changed = withBodyColour(PredefinedThemes(PredefinedThemes::paris).theme(), RGBColor(0.1, 0.2, 0.3));
    setTheme(changed);
    ThemePickerView picker(*model);
    int dismissed = 0;
    picker.setDismiss([&dismissed] { ++dismissed; });
    picker.show();
    // Noted before the click: even an update to the same theme would move the date, as the next
    // test shows.
    const QDateTime modified = model->presentation().modifiedAt;
    QTest::mouseClick(picker.cards("Document").value(0), Qt::LeftButton);
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(model->presentation().theme, changed);
    EXPECT_EQ(model->presentation().modifiedAt, modified);
    // An empty stack rules out an undo step that leaves the theme as it was.
    EXPECT_TRUE(model->undoManager().undoStack().isEmpty());
}

TEST_F(ThemePickerViewTest, ChoosingACardUpdatesTheThemeThenDismisses)
{
    ThemePickerView picker(*model);
    QStringList events;
    picker.setDismiss([&] { events.append(QStringLiteral("dismiss")); });
    // The picker is the context object, so the connection ends with it. The event is recorded
    // whenever the presentation changes, for whatever cause.
    QObject::connect(model.get(), &PresentationViewModel::presentationChanged, &picker, [&] { events.append(QStringLiteral("theme")); });
    picker.show();
    // The outlined card still goes through the operation: an undo step and a new date.
    ThemePickerCard* paris = picker.cards("Default").value(1);
    ASSERT_TRUE(paris->isSelected());
    QTest::mouseClick(paris, Qt::LeftButton);
    // The first and last entries are compared instead of the whole list, so the order is fixed
    // while the change signal may come more than once.
    EXPECT_EQ(events.value(0), QStringLiteral("theme"));
    EXPECT_EQ(events.last(), QStringLiteral("dismiss"));
    EXPECT_EQ(events.count(QStringLiteral("dismiss")), 1);
    EXPECT_EQ(model->undoManager().undoStack().size(), 1);
    // Compared with the date of the start presentation, so this shows that choosing the same theme
    // again still counts as a change.
    EXPECT_GT(model->presentation().modifiedAt, start.modifiedAt);

    // Another card moves the outline at once.
    events.clear();
    // Lets queued events run first; the next card is then looked up again instead of using a
    // pointer from before the theme change.
    QTest::qWait(0);
    ThemePickerCard* rome = picker.cards("Default").value(3);
    QTest::mouseClick(rome, Qt::LeftButton);
    EXPECT_EQ(model->presentation().theme, PredefinedThemes(PredefinedThemes::rome).theme());
    // Exactly one star, on Rome: the old outline has to go as the new one appears.
    EXPECT_EQ(labels(picker, "Default"), defaults("Rome"));
}

TEST_F(ThemePickerViewTest, AThemeChangedInOneTextColourMakesTheDocumentDirty)
{
    const Theme paris = PredefinedThemes(PredefinedThemes::paris).theme();
    const Theme changed = withBodyColour(paris, RGBColor(0.1, 0.2, 0.3));
    source.install([changed] { return QList<Entry>{{QUuid::createUuid(), QStringLiteral("Mine"), changed}}; });
    ThemePickerView picker(*model);
    picker.show();
    // The document must start clean, or the dirty flag below would prove nothing about the click.
    ASSERT_FALSE(document->isDirty());
    QTest::mouseClick(picker.cards("Custom").value(0), Qt::LeftButton);
    EXPECT_EQ(model->presentation().theme, changed);
    EXPECT_TRUE(document->isDirty());
    // The model and the document are checked separately, because the change must reach the
    // document too.
    EXPECT_EQ(document->presentation().theme, changed);
}

TEST_F(ThemePickerViewTest, CardPixels)
{
    Theme theme = PredefinedThemes(PredefinedThemes::paris).theme();
    // Pure red and pure blue are far apart, so a sample tells clearly which half of the preview it
    // fell in.
    theme.backgroundColor = RGBColor(1, 0, 0);
    theme.altBackgroundColor = RGBColor(0, 0, 1);
    // Copied after the backgrounds are set, so this theme has the same red and blue halves.
    Theme missingQuote = theme;
    missingQuote.textStyles.remove(BlockType::quote);
    // The heading and body colours are set equal to the halves they are drawn on, red on red and
    // blue on blue. Those lines vanish, and black or white can come just from the line for the
    // missing quote.
    missingQuote.textStyles[BlockType::h1].textColor = RGBColor(1, 0, 0);
    missingQuote.textStyles[BlockType::h1].altTextColor = RGBColor(0, 0, 1);
    missingQuote.textStyles[BlockType::body].textColor = RGBColor(1, 0, 0);
    missingQuote.textStyles[BlockType::body].altTextColor = RGBColor(0, 0, 1);
    const QRectF preview = ThemePickerCard::previewRect();
    // Takes logical coordinates from the preview's corner and scales them to the image. With the
    // preview at x 2 and a ratio of 2, x 12 is read at pixel 28.
    const auto at = [&](const QImage& image, double x, double y) {
        const double ratio = image.devicePixelRatio();
        return image.pixelColor(int((preview.left() + x) * ratio), int((preview.top() + y) * ratio));
    };
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        ThemePickerCard card(theme, QStringLiteral("Paris"), selected, {});
        const QImage image = test::snapshot(&card, selected ? QStringLiteral("card-selected") : QStringLiteral("card"));
        // Away from the lines: the standard background below-left, the alternative above-right.
        EXPECT_TRUE(test::near(at(image, 12, 110), Qt::red));
        EXPECT_TRUE(test::near(at(image, 88, 10), Qt::blue));
        // The outline over the edge, only when selected.
        const QColor edge = at(image, 50, 0.2);
        // Compared with selected itself, so the check works both ways: the accent must be there on
        // a selected card and absent on the other.
        EXPECT_EQ(test::near(edge, NamedColors::accentColor(), 40), selected) << edge.name().toStdString();
    }
    // A theme without a quote style still draws its middle line: black below-left, white above-right.
    ThemePickerCard card(missingQuote, QStringLiteral("No quote"), false, {});
    const QImage image = test::snapshot(&card, QStringLiteral("card-missing-quote"));
    // One pixel of each colour is enough, and the flags gather over 80 x 30 sampled points around
    // the middle.
    bool black = false, white = false;
    for (int y = 45; y < 75; ++y)
        for (int x = 10; x < 90; ++x) {
            const QColor c = at(image, x, y);
            // The margins of 40 allow for smoothed edges, yet the backgrounds pass neither test:
            // red has 255 in one channel, too much for black, and 0 in the others, too little for
            // white.
            black |= c.red() < 40 && c.green() < 40 && c.blue() < 40;
            white |= c.red() > 215 && c.green() > 215 && c.blue() > 215;
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(white);
}

TEST_F(ThemePickerViewTest, ALongNameWrapsWithinTheCard)
{
    ThemePickerCard shortName(Theme::defaultTheme(), QStringLiteral("Rio"), false, {});
    ThemePickerCard longName(Theme::defaultTheme(), QStringLiteral("My very long custom theme name for evening keynotes"), false, {});
    // Has no space to break at, so it has to be split inside the word to keep the width.
    ThemePickerCard oneWord(Theme::defaultTheme(), QStringLiteral("Supercalifragilisticexpialidocious-theme"), false, {});
    EXPECT_EQ(longName.sizeHint().width(), shortName.sizeHint().width());
    EXPECT_EQ(oneWord.sizeHint().width(), shortName.sizeHint().width());
    // The extra 10 makes sure that the long name takes at least one more line and is not just
    // taller by rounding.
    EXPECT_GT(longName.sizeHint().height(), shortName.sizeHint().height() + 10);
    EXPECT_GT(oneWord.sizeHint().height(), shortName.sizeHint().height());
    test::snapshot(&longName, QStringLiteral("card-long-name"));
}

// A name of ten thousand marks stacked on one letter is drawn within its label: the preview
// looks as under a plain name.
TEST_F(ThemePickerViewTest, ANameOfStackedMarksIsDrawnWithinItsLabel)
{
    ThemePickerCard plain(Theme::defaultTheme(), QStringLiteral("A"), false, {});
    ThemePickerCard stacked(Theme::defaultTheme(), QStringLiteral("A") + QString(10000, QChar(0x0301)), false, {});
    // Both cards get the size they ask for; if the marks made the label taller, the size check
    // below would stop the test.
    plain.resize(plain.sizeHint());
    stacked.resize(stacked.sizeHint());
    const QImage plainCard = plain.grab().toImage();
    const QImage stackedCard = stacked.grab().toImage();
    // Asserted because the loops use the same coordinates in both images, which makes sense just
    // for equal sizes.
    ASSERT_EQ(plainCard.size(), stackedCard.size());
    const double ratio = plainCard.devicePixelRatio();
    // First pixel row of the name: the preview, the outline's room above and below it, and the
    // gap. If these were 120, 2 and 8, the label would begin at 120 + 4 + 8 = 132 logical pixels.
    const int labelTop = int((ThemePickerCard::previewHeight + 2 * ThemePickerCard::outlineRoom + ThemePickerCard::nameSpacing) * ratio);
    int differing = 0;
    for (int y = 0; y < labelTop; ++y)
        for (int x = 0; x < plainCard.width(); ++x)
            differing += plainCard.pixel(x, y) != stackedCard.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the preview drawn over by the name";
}

TEST_F(ThemePickerViewTest, AllThreeSectionsAtTheMinimumWidth)
{
    // Matches neither a built-in theme nor the two custom ones installed below, which brings out
    // the Document section as the third.
    const Theme changed = withBodyColour(PredefinedThemes(PredefinedThemes::paris).theme(), RGBColor(0.8, 0.2, 0.3));
    setTheme(changed);
    source.install([] {
        return QList<Entry>{{QUuid::createUuid(), QStringLiteral("Evening keynote with long name"),
                             PredefinedThemes(PredefinedThemes::tokyo).theme()},
                            {QUuid::createUuid(), QStringLiteral("Mine"), PredefinedThemes(PredefinedThemes::cairo).theme()}};
    });
    ThemePickerView picker(*model);
    picker.resize(picker.sizeHint());
    picker.show();
    EXPECT_EQ(picker.width(), ThemePickerView::minimumWidth);
    EXPECT_LE(picker.height(), ThemePickerView::maximumHeight);
    EXPECT_EQ(picker.sectionTitles(), (QStringList{"Document", "Custom", "Default"}));
    // The column count is taken from the viewport and not from the picker, because the grid has
    // just the width that the scroll area leaves it.
    EXPECT_EQ(picker.grid()->columnCount(picker.scrollArea()->viewport()->width()), 3);
    // Three cards on the first row of the default section.
    const QList<ThemePickerCard*> cards = picker.cards("Default");
    // Cards 0 and 2 on one line with card 3 below mean exactly three columns in the real layout,
    // not just in the computed count.
    EXPECT_EQ(cards[0]->y(), cards[2]->y());
    EXPECT_GT(cards[3]->y(), cards[0]->y());
    test::snapshot(&picker, QStringLiteral("theme-picker"));
    // The rest of the grid, scrolled to the end.
    picker.scrollArea()->verticalScrollBar()->setValue(picker.scrollArea()->verticalScrollBar()->maximum());
    test::snapshot(&picker, QStringLiteral("theme-picker-scrolled"));
}
