#include "platform/Prompter.h"

#include "platform/FileReveal.h"
#include "platform/UrlOpener.h"
#include "support/Await.h"
#include "support/PostedWork.h"
#include "support/StandInOpener.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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
    alert.cancelButton = 2;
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

TEST(Prompter, ClosingTheBoxAnswersWithItsCancelButton)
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

TEST(Prompter, AWindowClosedUnderTheBoxAnswersWithItsCancelButton)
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

// A question that holds the whole application is the one question up: the one open before it
// is withdrawn (answered as dismissed), it is application-modal, and a question asked while it
// is up waits for its answer.
TEST(Prompter, AQuestionThatHoldsTheApplicationIsTheOnlyOneUp)
{
    Prompter prompter;
    QWidget window;
    window.show();
    const auto shownBoxes = [] {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                boxes << box;
        return boxes;
    };
    Alert closing = threeButtons();
    closing.window = &window;
    QCoro::Task<int> first = prompter.ask(closing);
    ASSERT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(shownBoxes().first()->windowModality(), Qt::WindowModal);

    Alert quitting = threeButtons();
    quitting.window = &window;
    quitting.holdsApplication = true;
    QCoro::Task<int> second = prompter.ask(quitting);
    EXPECT_EQ(test::await(std::move(first)), 2);
    ASSERT_EQ(shownBoxes().size(), 1);
    QMessageBox* holding = shownBoxes().first();
    EXPECT_EQ(holding->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(holding->parentWidget(), &window);

    Alert later;
    later.message = QStringLiteral("Later");
    QCoro::Task<int> third = prompter.ask(later);
    ASSERT_TRUE(test::handlePostedWork());
    ASSERT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(shownBoxes().first(), holding);

    answerWith([](QMessageBox& box) { box.buttons().at(1)->click(); });
    EXPECT_EQ(test::await(std::move(second)), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<QMessageBox*> boxes = shownBoxes();
        return boxes.size() == 1 && boxes.first()->text() == QStringLiteral("Later");
    }));
    shownBoxes().first()->buttons().first()->click();
    EXPECT_EQ(test::await(std::move(third)), 0);
}

// A question dismissed without a choice is answered by the button named for the cancel role,
// never by where a button stands: Escape presses it, and a question withdrawn by one that holds
// the application gives it. Where no button is named, the withdrawn question answers
// `dismissed`, which is no button.
TEST(Prompter, ADismissedQuestionIsAnsweredByItsCancelButtonNeverByPosition)
{
    Prompter prompter;
    QWidget window;
    window.show();
    const QStringList keepOrDiscard = {QStringLiteral("Keep"), QStringLiteral("Discard")};
    const struct {
        const char* about;
        QStringList buttons;
        int cancelButton;
    } cases[] = {
        {"the last button cancels", {QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}, 2},
        {"the first button cancels, the last destroys", keepOrDiscard, 0},
        {"no button cancels", keepOrDiscard, Alert::dismissed},
    };
    for (const auto& which : cases) {
        Alert question;
        question.buttons = which.buttons;
        question.cancelButton = which.cancelButton;
        question.window = &window;
        if (which.cancelButton != Alert::dismissed) {
            answerWith([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
            EXPECT_EQ(test::await(prompter.ask(question)), which.cancelButton) << which.about << ", Escape";
        }

        QCoro::Task<int> withdrawn = prompter.ask(question);
        Alert quitting;
        quitting.message = QStringLiteral("Quit?");
        quitting.holdsApplication = true;
        quitting.window = &window;
        QCoro::Task<int> holding = prompter.ask(quitting);
        EXPECT_EQ(test::await(std::move(withdrawn)), which.cancelButton) << which.about << ", withdrawn";
        answerWith([](QMessageBox& box) { box.buttons().first()->click(); });
        EXPECT_EQ(test::await(std::move(holding)), 0);
    }
}

// An alert sits above a shown window: the window of the widget it is about, else the active
// window, else another shown window of the application; never a hidden or minimised one,
// nor none (a box without a parent hangs from the window system's hidden leader window).
TEST(Prompter, AnAlertSitsAboveAShownWindow)
{
    Prompter prompter;
    QWidget shown;
    shown.show();
    auto* part = new QWidget(&shown);
    QWidget hidden;
    QWidget minimised;
    minimised.showMinimized();
    QApplication::setActiveWindow(nullptr);
    const struct {
        const char* about;
        QWidget* window;
    } cases[] = {{"a widget of a shown window", part}, {"a hidden window", &hidden},
                 {"a minimised window", &minimised}, {"nothing", nullptr}};
    for (const auto& which : cases) {
        QWidget* parent = nullptr;
        answerWith([&](QMessageBox& box) {
            parent = box.parentWidget();
            box.close();
        });
        Alert alert;
        alert.window = which.window;
        test::await(prompter.ask(alert));
        EXPECT_EQ(parent, &shown) << which.about;
    }
}

// An alert of any length, asked over a window or shown by itself, stays on its screen with its
// buttons, which take a click and Return: its texts wrap, and what does not fit is cut with an
// ellipsis after as much of their opening as fits. A short alert is shown whole.
TEST(Prompter, AnAlertOfAnyLengthKeepsItsButtonsOnTheScreenAtEveryPixelRatio)
{
    Prompter prompter;
    QWidget shown;
    shown.resize(300, 200);
    shown.show();
    const QString word = QString(64000, u'a');
    const QString words = QStringLiteral("word ").repeated(20000);
    const struct {
        const char* what;
        QString message;
        QString informativeText;
    } cases[] = {
        {"one huge word below", QStringLiteral("The presentation could not be opened."), word},
        {"many words below", QStringLiteral("The presentation could not be opened."), words},
        {"a huge word above and below", word, word},
        {"many words above and nothing below", words, QString()},
    };
    for (const auto& c : cases) {
        for (const bool byReturn : {false, true}) {
            answerWith([&](QMessageBox& box) {
                const QRect screen = box.screen()->availableGeometry();
                const QRect frame = box.frameGeometry();
                EXPECT_TRUE(screen.contains(frame)) << c.what << ": " << frame.width() << " x " << frame.height() << " at "
                                                    << frame.x() << ", " << frame.y();
                for (QAbstractButton* button : box.buttons())
                    EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << c.what;
                // What is kept of each text is its opening, cut where it no longer fits, with
                // invisible places to break a word longer than a line.
                for (auto [kept, given] : {std::pair(box.text(), c.message), std::pair(box.informativeText(), c.informativeText)}) {
                    kept.remove(QChar(0x200B));
                    if (kept == given)
                        continue;
                    EXPECT_TRUE(kept.endsWith(u'\u2026')) << c.what;
                    EXPECT_TRUE(given.startsWith(kept.chopped(1))) << c.what;
                }
                EXPECT_NE(box.informativeText() + box.text(), c.informativeText + c.message) << c.what;
                if (byReturn)
                    QTest::keyClick(&box, Qt::Key_Return);
                else
                    QTest::mouseClick(box.buttons().first(), Qt::LeftButton);
            });
            Alert alert;
            alert.message = c.message;
            alert.informativeText = c.informativeText;
            alert.window = byReturn ? nullptr : &shown;
            EXPECT_EQ(test::await(prompter.ask(alert)), 0) << c.what;
        }
    }

    // Shown whole where it fits.
    QStringList texts;
    answerWith([&](QMessageBox& box) {
        texts = {box.text(), box.informativeText()};
        box.buttons().first()->click();
    });
    test::await(prompter.ask(threeButtons()));
    EXPECT_EQ(texts, QStringList({QStringLiteral("Save changes?"), QStringLiteral("Your edits are not saved yet.")}));
}

// A path or an address the person is to copy from an alert (no file manager shows the file, no
// browser opens the page) is shown as it stands: a long one, which the box's texts would break
// with invisible characters to wrap it, stays whole in the details, so that what is selected and
// copied from there is the path itself.
TEST(Prompter, APathOrAnAddressToCopyIsShownAsItStands)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Quarterly_review_material_for_the_board_").repeated(3));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Talk.ovrn");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    const QUrl page(QStringLiteral("https://ovrin.example/") + QStringLiteral("stories_that_stick_with_an_audience_").repeated(4));
    // No file manager and no browser: each alert is shown.
    test::StandInOpener opener;
    opener.setEnding(nullptr);
    Prompter prompter;
    ScopedShared<Prompter> installed(prompter);
    const struct {
        const char* what;
        std::function<QCoro::Task<>()> tell;
        QString copied;
    } cases[] = {
        {"a file's path", [&] { return FileReveal::revealOrTell(file); }, file},
        {"an address", [&] { return UrlOpener::openOrTell(page, nullptr); }, page.toString()},
    };
    for (const auto& c : cases) {
        QStringList shown;
        answerWith([&](QMessageBox& box) {
            shown = {box.text(), box.informativeText(), box.detailedText()};
            box.close();
        });
        test::await(c.tell());
        ASSERT_EQ(shown.size(), 3) << c.what;
        EXPECT_EQ(shown[2].toStdString(), c.copied.toStdString()) << c.what;
        for (const QString& text : shown)
            EXPECT_FALSE(text.contains(QChar(0x200B))) << c.what << ": " << text.toStdString();
    }
}

// An alert the program raises on its own (a failure nobody awaited, such as the settings not
// saved) stands in front of the window the person uses and holds its keys until answered:
// above the active window, above the window used last while none is active, above the window
// used now where the one it came up over is hidden under it.
TEST(Prompter, AnAlertRaisedOnItsOwnStandsInFrontOfTheWindowInUseAndHoldsItsKeys)
{
    const QString said = QStringLiteral("Ovrin could not save its settings to defaults.ini: there is no space left on the disk.");
    const struct {
        const char* what;
        // Shows the windows and makes one the active window before the alert comes.
        std::function<void(QWidget& launcher, QWidget& document)> before;
        // What the person does while the alert is up.
        std::function<void(QWidget& launcher, QWidget& document)> meanwhile;
    } cases[] = {
        {"the document active",
         [](QWidget&, QWidget& document) { QApplication::setActiveWindow(&document); },
         [](QWidget&, QWidget&) {}},
        {"no window active, the document used last",
         [](QWidget& launcher, QWidget& document) {
             QApplication::setActiveWindow(&launcher);
             QApplication::setActiveWindow(&document);
             QApplication::setActiveWindow(nullptr);
         },
         [](QWidget&, QWidget&) {}},
        {"the launcher active, then closed as the document comes up",
         [](QWidget& launcher, QWidget& document) {
             document.hide();
             QApplication::setActiveWindow(&launcher);
         },
         [](QWidget& launcher, QWidget& document) {
             document.show();
             QApplication::setActiveWindow(&document);
             launcher.hide();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget launcher;
        launcher.setWindowTitle(QStringLiteral("Launcher"));
        launcher.show();
        QWidget document;
        document.setWindowTitle(QStringLiteral("Talk"));
        auto* field = new QLineEdit(&document);
        document.show();
        c.before(launcher, document);
        field->setFocus();

        alertOnItsOwn(said);
        ASSERT_TRUE(QTest::qWaitFor([] { return openBox() != nullptr; }, 10000));
        c.meanwhile(launcher, document);
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            box = openBox();
            return box && box->parentWidget() == &document && box->isVisible() && QApplication::activeWindow() == box;
        }, 10000)) << "the alert over the document, active, not " << (box && box->parentWidget() ? qPrintable(box->parentWidget()->windowTitle()) : "none");
        EXPECT_EQ(box->text(), said);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        // The keys are the alert's.
        EXPECT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return openBox() == nullptr; }, 10000));
    }
}

// An alert the program raises at the start, before any window shows (the settings could not be
// read), stands in front of every window the start shows, in whatever order they come: the
// launcher, the welcome, the presentations given on the command line (in front, or behind the
// welcome, which keeps the front). It holds the whole application's keys until answered.
TEST(Prompter, AnAlertRaisedAtTheStartStandsInFrontOfEveryWindowTheStartShows)
{
    const QString said = QStringLiteral("Ovrin could not read its settings from defaults.ini: a folder stands in its place.");
    // The audience's window is the presentation's, shown full screen while the alert is up.
    enum Window { launcher, welcome, document, audience };
    // A window shown in front, with the keys, or behind the others without them.
    struct Shown {
        Window window;
        bool inFront;
    };
    const struct {
        const char* what;
        QList<Shown> shown;
        Window front;
    } cases[] = {
        {"the launcher, then a presentation in front", {{launcher, true}, {document, true}}, document},
        {"the launcher, a presentation behind the welcome, then the welcome",
         {{launcher, true}, {document, false}, {welcome, true}}, welcome},
        {"the welcome, then a presentation behind it", {{welcome, true}, {document, false}}, welcome},
        {"the welcome, then the launcher and a presentation in front", {{welcome, true}, {launcher, true}, {document, true}},
         document},
        {"a presentation, then what the audience sees in front", {{document, true}, {audience, true}}, document},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget windows[4];
        const char* titles[] = {"Ovrin", "Welcome", "Talk", "Talk - Presenting"};
        for (int i = 0; i < 4; ++i)
            windows[i].setWindowTitle(QString::fromLatin1(titles[i]));
        new QLineEdit(&windows[document]);
        keepAlertsOff(&windows[audience]);

        alertOnItsOwn(said);
        ASSERT_TRUE(QTest::qWaitFor([] { return openBox() != nullptr; }, 10000));
        QWidget* inFront = nullptr;
        for (const Shown& shown : c.shown) {
            QWidget& window = windows[shown.window];
            const auto bringForward = [](QWidget& window) {
                window.show();
                window.raise();
                window.activateWindow();
            };
            if (shown.inFront) {
                bringForward(window);
                inFront = &window;
            } else {
                // As the delegate shows it: below the others, and the window in front brought
                // forward again (here, where no window manager does, it takes the keys).
                window.setAttribute(Qt::WA_ShowWithoutActivating);
                window.show();
                window.setAttribute(Qt::WA_ShowWithoutActivating, false);
                window.lower();
                if (inFront)
                    bringForward(*inFront);
            }
            ASSERT_TRUE(test::handlePostedWork());
        }
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            box = openBox();
            return box && box->parentWidget() == &windows[c.front] && QApplication::activeWindow() == box;
        }, 10000)) << "the alert over " << titles[c.front] << ", active, not over "
                   << (box && box->parentWidget() ? qPrintable(box->parentWidget()->windowTitle()) : "none");
        EXPECT_EQ(box->text(), said);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return openBox() == nullptr; }, 10000));
    }
}

// A screen reader tells an alert by its message as shown, not by the application's name in its
// title: a message of words, and one of a word longer than a line, which the box breaks with
// invisible characters that the name does not hold.
TEST(Prompter, AnAlertIsToldByItsMessage)
{
    Prompter prompter;
    QWidget window;
    window.show();
    const QString word = QStringLiteral("Quarterly_review_material_for_the_board_").repeated(4);
    for (const QString& message : {QStringLiteral("Are you sure you want to delete this slide?"), word}) {
        QString name;
        answerWith([&](QMessageBox& box) {
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(&box);
            name = told ? told->text(QAccessible::Name) : QString();
            box.buttons().first()->click();
        });
        Alert alert;
        alert.message = message;
        alert.window = &window;
        test::await(prompter.ask(alert));
        EXPECT_EQ(name, message);
    }
}
