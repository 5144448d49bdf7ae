#include "ui/LineLimitedLabel.h"
#include "ui/TextLines.h"

#include "support/ClippedTexts.h"
#include "support/UiTest.h"
#include "theme/SystemFont.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class TextLinesTest : public test::UiTest {};

const QString longText = QStringLiteral("A very long presentation title that goes on and on well past two lines of a card");

} // namespace

TEST_F(TextLinesTest, AtMostTheLinesAllowedTheLastOneElided)
{
    const QFont font = SystemFont::font(11, QFont::Medium);
    const QStringList two = TextLines::wrapped(longText, font, 150, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two[1].endsWith(QChar(0x2026)));
    EXPECT_TRUE(longText.startsWith(two[0] + u' '));
    EXPECT_EQ(TextLines::wrapped(QStringLiteral("Short"), font, 150, 2), QStringList({QStringLiteral("Short")}));
    // Room for all of them: every line, none elided.
    const QStringList all = TextLines::wrapped(longText, font, 150, 20);
    EXPECT_GT(all.size(), 2);
    EXPECT_EQ(all.join(u' '), longText);
    // A line break starts a line; a word wider than the line breaks anywhere.
    EXPECT_EQ(TextLines::wrapped(QStringLiteral("One\nTwo"), font, 150, 5), QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    const QStringList word = TextLines::wrapped(QStringLiteral("x").repeated(80), font, 150, 5);
    EXPECT_GT(word.size(), 1);
    for (const QString& line : word)
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 150);
}

// A limited label in a layout: as high as the lines it shows, never cut below them, the last
// one elided; text() stays whole. Narrower means more lines, up to the limit.
TEST_F(TextLinesTest, ALineLimitedLabelIsAsHighAsTheLinesItShows)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* label = new LineLimitedLabel(3);
    label->setText(longText);
    layout->addWidget(label);
    layout->addStretch(1);
    const int lineSpacing = label->fontMetrics().lineSpacing();
    for (const int width : {900, 260, 120, 60}) {
        host.resize(width, 400);
        host.show();
        QApplication::processEvents();
        const QStringList lines = label->shownLines();
        EXPECT_EQ(label->text(), longText);
        EXPECT_LE(lines.size(), 3) << width;
        EXPECT_EQ(label->height(), int(lines.size()) * lineSpacing) << width;
        EXPECT_EQ(lines.size() == 3 && lines.join(u' ') != longText, lines.last().endsWith(QChar(0x2026))) << width;
        EXPECT_TRUE(test::textsWhole(&host)) << width;
    }
    EXPECT_EQ(label->shownLines().size(), 3);
}
