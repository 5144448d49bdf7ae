/*
 * Exercises a six-character code entry field, first through its static text filter and then as a
 * live widget in a window. Typed keys, values set by a caller, the menu's paste and the platform's
 * paste are each followed to the stored code, and the change signal is copied into a string
 * standing for the caller's own value. The remaining tests cover how the boxes fill with length
 * and focus, how much memory a huge paste takes, and that codes stay out of the printed output.
 * The widget tests rely on the window being shown and active before they send keys.
 */
#include "support/CapturedOutput.h"
#include "support/ProcessMemory.h"
#include "support/UiTest.h"
#include "ui/OTPField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

class OTPFieldTest : public test::UiTest {
protected:
    // Adding the field to the layout makes the window its parent and owner, so nothing here
    // deletes it. The stretches on both sides keep the row centred in the snapshots. The window is
    // activated and pending events are run last, because a widget gets keyboard focus only in an
    // active window and the tests start by typing.
    void SetUp() override
    {
        window.resize(440, 100);
        auto* layout = new QHBoxLayout(&window);
        field = new OTPField(QString());
        layout->addStretch(1);
        layout->addWidget(field);
        layout->addStretch(1);
        QObject::connect(field, &OTPField::codeChanged, [this](const QString& code) { bound = code; });
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    // Gathers the state of the whole row, so that one comparison also catches a wrong box
    // elsewhere in it.
    QList<OTPField::BoxFill> fills() const
    {
        QList<OTPField::BoxFill> result;
        for (int i = 0; i < OTPField::length; ++i)
            result.append(field->boxFill(i));
        return result;
    }

    QWidget window;
    OTPField* field = nullptr;
    // The last value the field signalled; it stays empty until the first change and can differ
    // from the field's own code.
    QString bound;
};

using Fill = OTPField::BoxFill;

} // namespace

TEST(OTPFieldFilterTest, KeepsNumberCharactersAtMostSix)
{
    // The limit counts characters, not UTF-16 units: the last row keeps six characters that take
    // eight units, since its first two are surrogate pairs. In the sentence with 482 913, the
    // filter takes numerics from the left, so the later 10 would be the seventh and eighth and is
    // dropped.
    const struct {
        QString text;
        QString code;
    } table[] = {
        {QStringLiteral("12a34"), QStringLiteral("1234")},
        {QStringLiteral("1234567"), QStringLiteral("123456")},
        {QStringLiteral("Your code is 482 913, valid 10 min"), QStringLiteral("482913")},
        {QStringLiteral("no digits"), QString()},
        {QString::fromUtf8("٣٤٥"), QString::fromUtf8("٣٤٥")},           // Arabic-Indic digits
        {QString::fromUtf8("१२x३"), QString::fromUtf8("१२३")},         // Devanagari
        {QString::fromUtf8("½Ⅻ7"), QString::fromUtf8("½Ⅻ7")},          // other numerics count too
        {QString::fromUtf8("𝟙𝟚3456789"), QString::fromUtf8("𝟙𝟚3456")}, // outside the BMP: one each
    };
    for (const auto& row : table)
        EXPECT_EQ(OTPField::filtered(row.text), row.code) << row.text.toStdString();
    EXPECT_EQ(OTPField::characters(QString::fromUtf8("𝟙2")).size(), 2);
}

TEST_F(OTPFieldTest, TypingIsFilteredAndTheCallersFirstValueIsShownAsItIs)
{
    EXPECT_TRUE(field->isFocused()); // focused when shown
    QSignalSpy changes(field, &OTPField::codeChanged);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("12"));
    QTest::keyClicks(field->lineEdit(), QStringLiteral("a"));
    EXPECT_EQ(field->code(), QStringLiteral("12"));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("12"));
    QTest::keyClicks(field->lineEdit(), QStringLiteral("3456"));
    QTest::keyClicks(field->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(field->code(), QStringLiteral("123456"));
    // Two signals came from 12 and four from 3456.
    EXPECT_EQ(changes.size(), 6); // the letter and the seventh digit change nothing
    EXPECT_EQ(bound, QStringLiteral("123456"));

    // A caller's write is filtered and written back; the first value is not.
    field->setCode(QStringLiteral("9x8"));
    EXPECT_EQ(field->code(), QStringLiteral("98"));
    EXPECT_EQ(bound, QStringLiteral("98"));
    field->setCode(QStringLiteral("77"));
    // Filtering 9x8 down to 98 sent the seventh signal. Setting 77 sends none, so the caller's
    // copy still reads 98 here.
    EXPECT_EQ(changes.size(), 7); // a clean value needs no write back
    OTPField first(QStringLiteral("12ab"));
    EXPECT_EQ(first.code(), QStringLiteral("12ab"));
    EXPECT_EQ(OTPField::characters(first.code()).size(), 4);
}

TEST_F(OTPFieldTest, MenuPasteTakesTheClipboardsNumbers)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The action is looked up by object name below the menu, and triggering it runs the paste
    // without opening the menu.
    QAction* paste = field->contextMenu()->findChild<QAction*>(QStringLiteral("otpFieldPaste"));
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->text(), QStringLiteral("Paste"));
    EXPECT_FALSE(paste->icon().isNull());

    clipboard->setText(QStringLiteral("Code: 12 34 56 78, thanks"));
    paste->trigger();
    EXPECT_EQ(field->code(), QStringLiteral("123456"));
    EXPECT_EQ(bound, QStringLiteral("123456"));

    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    // The clipboard takes ownership of the data, so it must not be deleted here.
    clipboard->setMimeData(image);
    paste->trigger();
    EXPECT_EQ(field->code(), QStringLiteral("123456")); // nothing textual: unchanged

    // Text without numbers differs from having no text: it filters to an empty code, which
    // replaces the old one and is signalled.
    clipboard->setText(QStringLiteral("no numbers here"));
    paste->trigger();
    EXPECT_TRUE(field->code().isEmpty());
    EXPECT_TRUE(bound.isEmpty());

    // The platform's paste goes through the same filter.
    clipboard->setText(QStringLiteral("9 8 7"));
    // The code is empty at this point, so 987 can come only from this paste.
    QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->code(), QStringLiteral("987"));
}

TEST_F(OTPFieldTest, MenuPasteOfAHugeClipboardReadsNoFurtherThanTheSixthDigit)
{
    // The code, then megabytes more of whatever was copied with it.
    QString text = QStringLiteral("Your code: 12 34 56\n");
    text += QString(8 * 1024 * 1024, u'x');
    QGuiApplication::clipboard()->setText(text);
    QAction* paste = field->contextMenu()->findChild<QAction*>(QStringLiteral("otpFieldPaste"));
    ASSERT_NE(paste, nullptr);
    // The baseline is read after the clipboard holds its text, so that copy is not counted, and
    // the peak is reset just before the paste so that earlier use does not hide its cost.
    const qint64 before = test::ProcessMemory::resident();
    ASSERT_TRUE(test::ProcessMemory::resetPeak());
    paste->trigger();
    const qint64 grown = test::ProcessMemory::peak() - before;
    EXPECT_EQ(field->code(), QStringLiteral("123456"));
    // Less than one more copy of the clipboard's text: nothing past the code is taken apart.
    EXPECT_LT(grown, text.size() * qsizetype(sizeof(QChar)));
}

TEST_F(OTPFieldTest, BoxesFillByLengthAndFocusAndArrowsAreConsumed)
{
    // The box marked next is the one at the index equal to the code's length, and only while the
    // field has focus. Two characters mark the box at index 2; six leave no box to mark.
    EXPECT_EQ(fills(), (QList<Fill>{Fill::next, Fill::empty, Fill::empty, Fill::empty, Fill::empty, Fill::empty}));
    test::snapshot(&window, QStringLiteral("otp-empty-focused"));
    field->lineEdit()->clearFocus();
    EXPECT_EQ(fills(), QList<Fill>(6, Fill::empty));
    test::snapshot(&window, QStringLiteral("otp-empty-unfocused"));
    field->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("48"));
    EXPECT_EQ(fills(), (QList<Fill>{Fill::filled, Fill::filled, Fill::next, Fill::empty, Fill::empty, Fill::empty}));
    test::snapshot(&window, QStringLiteral("otp-partial-focused"));

    // In an ordinary line edit these keys would move the caret between 4 and 8 and then select the
    // 4, so typing 2 would give 28. Here the caret stays at the end and the 2 is appended.
    QTest::keyClick(field->lineEdit(), Qt::Key_Left);
    QTest::keyClick(field->lineEdit(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 2);
    EXPECT_FALSE(field->lineEdit()->hasSelectedText());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("2"));
    EXPECT_EQ(field->code(), QStringLiteral("482"));

    field->lineEdit()->clearFocus();
    EXPECT_EQ(fills(), (QList<Fill>{Fill::filled, Fill::filled, Fill::filled, Fill::empty, Fill::empty, Fill::empty}));
    test::snapshot(&window, QStringLiteral("otp-partial-unfocused"));
    // A click anywhere on the row focuses it again.
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(field->isFocused());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("913"));
    EXPECT_EQ(fills(), QList<Fill>(6, Fill::filled));
    test::snapshot(&window, QStringLiteral("otp-full"));

    // The boxes: 50 x 60, 12 apart, the row centred.
    EXPECT_EQ(field->boxRect(1).left() - field->boxRect(0).right(), 12);
    EXPECT_EQ(field->boxRect(0).size(), QSizeF(50, 60));
    // Six boxes of 50 and five gaps of 12 make the width of 360.
    EXPECT_EQ(field->sizeHint(), QSize(360, 60));
}

TEST_F(OTPFieldTest, TheCodeIsNeverPrinted)
{
    // Capturing has to begin before the first key, or output from the typing would be missed.
    // Typing and pasting use different codes, so a failure shows which way leaked.
    test::CapturedOutput output;
    QTest::keyClicks(field->lineEdit(), QStringLiteral("583104"));
    QGuiApplication::clipboard()->setText(QStringLiteral("271828"));
    // The field is already full, so this also shows that a paste replaces the code instead of
    // adding to it.
    field->pasteFromClipboard();
    EXPECT_EQ(field->code(), QStringLiteral("271828"));
    const QString printed = output.text();
    EXPECT_FALSE(printed.contains(QStringLiteral("583104")));
    EXPECT_FALSE(printed.contains(QStringLiteral("271828")));
}
