#include "canvas/ContentBlockRules.h"
#include "canvas/TableContentBlockDisplayView.h"
#include "document/OvrnFileManager.h"
#include "render/SlideLayout.h"

#include "EditingFixtures.h"

#include <QClipboard>
#include <QTemporaryDir>

using namespace ovrin;
using namespace ovrin::test;

namespace {

using LongTexts = EditingCanvasTest;

constexpr qsizetype limit = Presentation::maxTextLength;

// A run of letters with no place to break between them.
QString run(qsizetype length)
{
    QString letters(length, u'a');
    for (qsizetype i = 0; i < length; ++i)
        letters[i] = QChar(char16_t(u'a' + i % 26));
    return letters;
}

void expectNear(double canvas, double rendered, const char* what)
{
    EXPECT_NEAR(canvas, rendered, 0.1 * rendered) << what;
}

// A run longer than a line shows on the canvas in the lines the slide has: the block not being
// edited, its field while it is, and a table cell.
TEST_F(LongTexts, ARunWithNoBreakShowsInTheLinesTheSlideHas)
{
    const QString text = run(3000);
    open({textBlock(BlockType::body, text), table({{text, QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}})});
    const double s = ContentBlockRules::slideScale(*host->canvas()->canvasLayout());
    const SlideLayout rendered(slide(), presentationViewModel->presentation().theme, s, SlideImageSource());
    const double textHeight = rendered.blocks[0].rect.height() * s;
    ASSERT_GT(textHeight, 10 * QFontMetricsF(std::get<SlideLayout::Text>(rendered.blocks[0].content).layout->font()).lineSpacing() * s);

    const auto* display = viewAt(0)->findChild<QWidget*>(QStringLiteral("contentBlockDisplay"));
    ASSERT_TRUE(display);
    expectNear(display->height(), textHeight, "the block");
    const auto& cells = std::get<SlideLayout::Table>(rendered.blocks[1].content).cells;
    TableContentBlockDisplayView* tableView = viewAt(1)->tableView();
    expectNear(tableView->cells(tableView->width()).first().rect.height(), cells.first().rect.height() * s, "the cell");

    focus(0);
    ASSERT_TRUE(field(0));
    expectNear(field(0)->height(), textHeight, "the field");
}

// Words typed or pasted past what a text holds go nowhere: the field keeps what the slide keeps,
// in a text block and in a table cell, and a save opens again with just that.
TEST_F(LongTexts, NothingTypedPastWhatATextHoldsIsLostOnReopening)
{
    const QString nearlyFull = QStringLiteral("word ").repeated(limit / 5 + 1).left(limit - 3);
    open({textBlock(BlockType::body, nearlyFull),
          table({{nearlyFull, QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}})});

    focus(0);
    ASSERT_TRUE(field(0));
    field(0)->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
    QTest::keyClick(field(0), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(field(0), QStringLiteral("xyz"));
    const QString typed = field(0)->text();
    EXPECT_EQ(typed, nearlyFull + QStringLiteral("012"));
    EXPECT_EQ(text(0).content, typed);

    focus(1);
    TableContentBlockEditingView* table = viewAt(1)->tableEditor();
    ASSERT_TRUE(table);
    table->setFocusedCell(CellIdentifier{0, 0});
    QTextEdit* cell = table->field({0, 0});
    ASSERT_TRUE(cell);
    cell->moveCursor(QTextCursor::End);
    QTest::keyClicks(cell, QStringLiteral("xyzw"));
    EXPECT_EQ(cell->toPlainText(), nearlyFull + QStringLiteral("xyz"));
    const QString stored = slide().blocks[1].tableBlock()->cell(0, 0).content;
    EXPECT_EQ(stored, cell->toPlainText());

    const QTemporaryDir folder;
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Full.ovrn")));
    OvrnFileManager::savePresentation(presentationViewModel->presentation(), file);
    const Slide opened = OvrnFileManager::loadPresentation(file).allSlides().first();
    EXPECT_EQ(opened.blocks[0].textBlock()->content, typed);
    EXPECT_EQ(opened.blocks[1].tableBlock()->cell(0, 0).content, stored);
}

} // namespace
