#include "support/UiTest.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace ovrin;

namespace {

class DialogButtonRows : public test::UiTest {};

} // namespace

// Once a dialog shows, the default button of its row holds the keys itself, not through the row
// as its proxy (an unnamed panel to a screen reader): in an alert, in a sheet of our own, and in
// a dialog that Qt makes.
TEST_F(DialogButtonRows, TheDefaultButtonHoldsTheKeysNotTheRow)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"alert",
         [] {
             return std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Ovrin"), QStringLiteral("Delete?"),
                                                  QMessageBox::Ok | QMessageBox::Cancel);
         }},
        {"sheet",
         [] {
             auto sheet = std::make_unique<QDialog>();
             auto* layout = new QVBoxLayout(sheet.get());
             layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
             return sheet;
         }},
        {"Qt's colour dialog", [] { return std::make_unique<QColorDialog>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->open();
        auto* row = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return row->isVisible() && !row->focusProxy(); }, 2000));
        EXPECT_EQ(row->focusProxy(), nullptr);
        dialog->close();
    }
}
