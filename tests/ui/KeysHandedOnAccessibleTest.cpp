#include "ui/EnhancedTextField.h"
#include "ui/KeysHandedOnAccessible.h"
#include "ui/OTPField.h"

#include "support/UiTest.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ovrin;

namespace {

class TextViewport : public test::UiTest {};

} // namespace

// A text field with the keys is told as holding them by itself: its viewport, which hands the
// keys it is given to the field, is not told as holding them too.
TEST_F(TextViewport, AFieldHoldsTheKeysWithoutItsViewport)
{
    const struct {
        const char* kind;
        std::function<QAbstractScrollArea*()> make;
    } cases[] = {
        {"text edit", [] { return new QTextEdit; }},
        {"plain text edit", [] { return new QPlainTextEdit; }},
        {"the application's text field",
         [] {
             return new EnhancedTextField(QStringLiteral("Write your speaker notes..."), QString(),
                                          BlockType::presenterNotes, {}, {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<QAbstractScrollArea> field(c.make());
        field->show();
        field->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field.get()));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(field.get())->state().focused);
        QAccessibleInterface* viewport = QAccessible::queryAccessibleInterface(field->viewport());
        ASSERT_NE(viewport, nullptr);
        EXPECT_FALSE(viewport->state().focused);
        EXPECT_FALSE(viewport->state().invisible);
    }
}

// The access code is one stop: its line edit, named, holds the keys; the boxes around it that
// hand the keys on to it are not told as holding them too.
TEST_F(TextViewport, TheAccessCodeIsOneStop)
{
    OTPField field{QString()};
    field.show();
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    ASSERT_TRUE(field.lineEdit()->hasFocus());
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(field.lineEdit());
    EXPECT_TRUE(edit->state().focused);
    EXPECT_EQ(edit->text(QAccessible::Name), QStringLiteral("Access code"));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&field)->state().focused);
}
