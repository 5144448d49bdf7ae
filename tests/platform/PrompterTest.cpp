#include "platform/Prompter.h"

#include "support/Await.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

QMessageBox* openBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Answers the box once it is up, the way a user would.
void answerWith(std::function<void(QMessageBox&)> answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QMessageBox* box = openBox()) {
            poll->deleteLater();
            poll->stop();
            answer(*box);
        }
    });
    poll->start(5);
}

Alert threeButtons()
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = QStringLiteral("Save changes?");
    alert.informativeText = QStringLiteral("Your edits are not saved yet.");
    alert.buttons = {QStringLiteral("Save All"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")};
    return alert;
}

} // namespace

TEST(Prompter, AnswersWithTheIndexOfTheChosenButtonInTheOrderGiven)
{
    Prompter prompter;
    QStringList shown;
    answerWith([&](QMessageBox& box) {
        shown = {box.text(), box.informativeText()};
        for (QAbstractButton* button : box.buttons())
            if (button->text() == QStringLiteral("Don't Save"))
                button->click();
    });
    EXPECT_EQ(test::await(prompter.ask(threeButtons())), 1);
    EXPECT_EQ(shown, QStringList({QStringLiteral("Save changes?"), QStringLiteral("Your edits are not saved yet.")}));

    // Enter takes the first button, the default.
    answerWith([](QMessageBox& box) { box.defaultButton()->click(); });
    EXPECT_EQ(test::await(prompter.ask(threeButtons())), 0);
}

TEST(Prompter, ClosingTheBoxAnswersWithTheLastButton)
{
    Prompter prompter;
    answerWith([](QMessageBox& box) { box.close(); });
    EXPECT_EQ(test::await(prompter.ask(threeButtons())), 2);

    // An alert without buttons gets an OK.
    answerWith([](QMessageBox& box) {
        ASSERT_EQ(box.buttons().size(), 1);
        EXPECT_EQ(box.buttons().first()->text(), QStringLiteral("OK"));
        box.buttons().first()->click();
    });
    EXPECT_EQ(test::await(prompter.ask(Alert{})), 0);
}

TEST(Prompter, AWindowClosedUnderTheBoxAnswersWithTheLastButton)
{
    Prompter prompter;
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    answerWith([window](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), window);
        delete window;
    });
    EXPECT_EQ(test::await(prompter.ask(threeButtons())), 2);
}
