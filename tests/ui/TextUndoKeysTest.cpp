/*
 * Checks who gets Ctrl+Z and Ctrl+Shift+Z when a text widget has the focus inside a window whose
 * actions use the same keys. The suite runs once for each entry in kinds: SetUp() builds the
 * widget from the entry and activates the window, then the test presses keys and tells the two
 * outcomes apart by the field's text and by signal spies on the actions.
 */
#include "support/UiTest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <algorithm>

using namespace ovrin;

namespace {

// Each of Qt's text widgets, in a window with Undo and Redo actions on the keys the Edit menu
// has, as an editor window holds them.
struct Kind {
    const char* name;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> text;
};

const Kind kinds[] = {
    {"line edit", [] { return new QLineEdit; }, [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }},
    {"text edit", [] { return new QTextEdit; }, [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); }},
    {"plain text edit", [] { return new QPlainTextEdit; },
     [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails;
// otherwise it would dump the struct's bytes.
void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

class TextUndoKeysTest : public test::UiTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = GetParam().make();
        layout->addWidget(field);
        undo.setShortcut(Qt::CTRL | Qt::Key_Z);
        redo.setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        // Added to the window itself, so the shortcuts work while the field, its child, has the
        // focus.
        window.addActions({&undo, &redo});
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    void press(Qt::KeyboardModifiers modifiers) { QTest::keyClick(field, Qt::Key_Z, modifiers); }
    QString text() const { return GetParam().text(field); }

    QWidget window;
    QWidget* field = nullptr;
    QAction undo{QStringLiteral("Undo")}, redo{QStringLiteral("Redo")};
};

// A field with nothing of its own to undo or redo passes the keys to the window's actions; one
// with typing undoes and redoes that first.
TEST_P(TextUndoKeysTest, AFieldKeepsTheKeysOnlyForItsOwnTyping)
{
    QSignalSpy undone(&undo, &QAction::triggered), redone(&redo, &QAction::triggered);
    press(Qt::ControlModifier);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undone.size(), 1) << "Undo in the empty field";
    EXPECT_EQ(redone.size(), 1) << "Redo in the empty field";

    QTest::keyClicks(field, QStringLiteral("draft"));
    press(Qt::ControlModifier);
    EXPECT_EQ(text(), QString()) << "the typing undone first";
    EXPECT_EQ(undone.size(), 1);
    press(Qt::ControlModifier);
    EXPECT_EQ(undone.size(), 2) << "then the window's Undo";

    // Nothing connected to the window's Undo changes the field, so the field's own redo of the
    // typing is still there.
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), QStringLiteral("draft")) << "the typing redone first";
    EXPECT_EQ(redone.size(), 1);
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(redone.size(), 2) << "then the window's Redo";
    EXPECT_EQ(text(), QStringLiteral("draft"));
}

// Test names may hold only letters, digits and underscores, so "line edit" becomes "line_edit".
INSTANTIATE_TEST_SUITE_P(, TextUndoKeysTest, ::testing::ValuesIn(kinds), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

} // namespace
