/*
 * Hands an overlong text to the edits of slides, tables, story blocks and the presentation's info
 * form, and checks that each keeps only the allowed beginning. Each case pairs a function that
 * makes the edit and returns the text written with the text expected. The functions run in the
 * loop at the end, in table order, and share one slide, one presentation and one form.
 */
#include "editor/ArcViewModel.h"
#include "editor/EditPresentationInfoViewModel.h"
#include "editor/SlideViewModel.h"

#include "Fixtures.h"

#include "platform/Preferences.h"
#include "support/TestEnvironment.h"

#include <functional>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

constexpr qsizetype limit = Presentation::maxTextLength;

// However a view hands a text to the edits, what they write holds no more than a presentation's
// text: a file read back cuts any longer one, so the words past it would be gone on reopening.
TEST(TextLimit, EveryEditCutsItsTextToWhatAPresentationHolds)
{
    test::ScopedDefaults defaults;
    // Five characters a repeat: the division may lose up to four, and the extra 100 repeats add
    // 500, so the text exceeds the limit whatever its value.
    const QString tooLong = QStringLiteral("word ").repeated(limit / 5 + 100);
    const QString cut = tooLong.left(limit);
    Presentation p = test::deck();
    Slide slide = p.allSlides().first();
    const QUuid textId = slide.blocks[0].id();
    SlideViewModel slides;
    const ArcViewModel arc;
    EditPresentationInfoViewModel form(p);
    const struct {
        const char* edit;
        std::function<QString()> written;
        QString expected;
    } cases[] = {
        {"a text block's words",
         [&] {
             // Each text case sets this preference itself, as the next one needs the opposite.
             Preferences().setSmartFormatting(false);
             slides.updateTextContent(slide, textId, tooLong);
             return slide.blocks[0].textBlock()->content;
         },
         cut},
        {"a text block's words, a heading's mark taken off",
         [&] {
             Preferences().setSmartFormatting(true);
             // The two characters of the mark count towards the limit before they are taken off,
             // so two fewer of the text remain.
             slides.updateTextContent(slide, textId, QStringLiteral("# ") + tooLong);
             return slide.blocks[0].textBlock()->content;
         },
         tooLong.left(limit - 2)},
        {"a table cell",
         [&] {
             // Edits a copy; the slide's own table stays as it was.
             TableBlock table = *slide.blocks[2].tableBlock();
             table.updateCell(1, 1, tooLong);
             return table.cell(1, 1).content;
         },
         cut},
        {"a story block's main idea",
         [&] {
             arc.updateMainIdea(p.arc.sections, p.arc.sections[0].id, p.arc.sections[0].blocks[0].id, tooLong);
             return p.arc.sections[0].blocks[0].mainIdea;
         },
         cut},
        {"the title",
         [&] {
             form.setTitle(tooLong);
             return form.title();
         },
         cut},
        {"the author",
         [&] {
             form.setAuthor(tooLong);
             return form.author();
         },
         cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        EXPECT_EQ(c.written(), c.expected);
    }
}

} // namespace
