// Every sheet and alert the application builds: Return presses the button that has the keys, as
// Space does, and the button drawn as the default wherever the keys are on no button.

#include "../canvas/CanvasFixtures.h"
#include "app/TipSheets.h"
#include "canvas/CropImageView.h"
#include "document/PresentationDocument.h"
#include "launcher/ResourceStoryView.h"
#include "onboarding/OnboardingRegistration.h"
#include "onboarding/ArcOnboardingTipView.h"
#include "onboarding/GetStartedTopicView.h"
#include "onboarding/SlidesOnboardingTipView.h"
#include "platform/Prompter.h"
#include "support/Await.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "themes/ThemeDetailView.h"
#include "ui/SingleLineTextField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace ovrin;
using namespace ovrin::test;

namespace {

QList<QAbstractButton*> buttonsOf(QDialog* dialog)
{
    QList<QAbstractButton*> shown;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->window() == dialog && button->isVisible())
            shown.append(button);
    return shown;
}

// A push button drawn filled with its tint (the look of a default), told from a light bezel or
// a bare label by the share of its pixels in a clear colour; a default that is disabled is
// drawn paler but still tinted.
bool looksFilled(QPushButton* button)
{
    const QImage image = button->grab().toImage();
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            tinted += image.pixelColor(x, y).hsvSaturation() > 40;
    return tinted * 3 > image.width() * image.height();
}

QList<QAbstractButton*> drawnDefaults(QDialog* dialog)
{
    QList<QAbstractButton*> filled;
    for (QAbstractButton* button : buttonsOf(dialog))
        if (auto* push = qobject_cast<QPushButton*>(button); push && looksFilled(push))
            filled.append(push);
    return filled;
}

QString describe(const QObject* object)
{
    if (!object)
        return QStringLiteral("nothing");
    if (const auto* button = qobject_cast<const QAbstractButton*>(object); button && !button->text().isEmpty())
        return QStringLiteral("\"%1\"").arg(button->text());
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
}

// Walks the shown dialog with the keyboard: with the keys where it opened them, and then on each
// stop of Tab in turn, Return and Enter must press the button with the keys, and where the keys
// are on no button (a field, a check box) the one button drawn as the default (none when that
// button is disabled). The buttons' own actions are taken off first, so that a press only says
// which button it was.
void expectReturnPressesTheKeysButtonOrTheDrawnDefault(QDialog* dialog, const QString& sheet, int stops = 12)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << qPrintable(sheet);
    QApplication::processEvents();
    QPointer<QAbstractButton> pressed;
    int presses = 0;
    for (QAbstractButton* button : buttonsOf(dialog)) {
        for (const char* signal : {SIGNAL(pressed()), SIGNAL(released()), SIGNAL(clicked(bool)), SIGNAL(toggled(bool))})
            QObject::disconnect(button, signal, nullptr, nullptr);
        if (auto* tool = qobject_cast<QToolButton*>(button))
            tool->setMenu(nullptr);
        QObject::connect(button, &QAbstractButton::clicked, [&pressed, &presses, button] {
            pressed = button;
            ++presses;
        });
    }
    QList<QWidget*> visited;
    for (int stop = 0; stop <= stops; ++stop) {
        QWidget* focus = QApplication::focusWidget();
        if (stop > 0) {
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Tab);
            focus = QApplication::focusWidget();
            if (visited.contains(focus))
                break;
        }
        visited.append(focus);
        const QString where = QStringLiteral("%1, the keys on %2").arg(sheet, describe(focus));
        const QList<QAbstractButton*> drawn = drawnDefaults(dialog);
        ASSERT_EQ(drawn.size(), 1) << qPrintable(where) << ": one button drawn as the default, not " << drawn.size();
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            button = nullptr;
        QAbstractButton* expected = button ? button : drawn.first();
        const bool enabled = expected->isEnabled();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            pressed = nullptr;
            presses = 0;
            QTest::keyClick(focus ? focus : dialog, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QApplication::processEvents();
            EXPECT_EQ(pressed.data(), enabled ? expected : nullptr)
                << qPrintable(QStringLiteral("%1: %2 pressed %3, not %4 (%5; drawn as the default is %6)")
                                  .arg(where, key == Qt::Key_Return ? QStringLiteral("Return") : QStringLiteral("Enter"),
                                       describe(pressed), describe(expected),
                                       enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                                       describe(drawn.first())));
            EXPECT_LE(presses, 1) << qPrintable(where);
        }
    }
    // The walk went beyond the control the sheet opened with wherever Tab has more to reach.
    int stopsOfTab = 0;
    for (const QAbstractButton* button : buttonsOf(dialog))
        stopsOfTab += button->isEnabled() && (button->focusPolicy() & Qt::TabFocus);
    QStringList walked;
    for (const QWidget* control : visited)
        walked.append(describe(control));
    EXPECT_TRUE(stopsOfTab < 2 || visited.size() >= 2) << qPrintable(sheet + QStringLiteral(": ") + walked.join(QStringLiteral(", ")));
}

// A sheet as the application opens one over a window: window-modal, its content filling it.
QDialog* sheetOf(QWidget* parent, QWidget* content)
{
    auto* dialog = new QDialog(parent);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return dialog;
}

class SheetDefaultsTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        registerOnboardingScreens();
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget) && widget != &window)
                delete widget;
        CanvasTest::TearDown();
    }

    QWidget window;
    ScriptedPrompter scripted{{1, 1, 1, 1}};
};

TEST_F(SheetDefaultsTest, ReturnPressesTheKeysButtonOrTheDrawnDefaultOnEverySheet)
{
    const QString tips[] = {SlidesOnboardingTipView::defaultKey, ArcOnboardingTipView::defaultKey};
    for (const QString& key : tips) {
        int jumpstarts = 0;
        QDialog* tip = TipSheets::make(key, &window, [&] { ++jumpstarts; }, 15);
        ASSERT_NE(tip, nullptr) << qPrintable(key);
        tip->open();
        expectReturnPressesTheKeysButtonOrTheDrawnDefault(tip, QStringLiteral("the tip sheet %1").arg(key));
        delete tip;
    }

    QDialog* topics = sheetOf(&window, new GetStartedTopicView([] {}));
    topics->open();
    expectReturnPressesTheKeysButtonOrTheDrawnDefault(topics, QStringLiteral("the get-started sheet"));
    delete topics;

    const ResourceStory story{QUuid::createUuid(), QString(), QStringLiteral("A story"), QStringLiteral("Told once"),
                              QStringLiteral("It begins. \n\nIt ends."), QStringLiteral("a-story"), QColor(0xD9, 0x3B, 0x2B)};
    QDialog* reader = sheetOf(&window, new ResourceStoryView(story, true, [] {}));
    reader->open();
    expectReturnPressesTheKeysButtonOrTheDrawnDefault(reader, QStringLiteral("the story reader"));
    delete reader;

    {
        ScopedShared<Prompter> installed(scripted);
        for (const bool named : {true, false}) {
            auto* editor = new ThemeDetailView(QStringLiteral("New Theme"), QStringLiteral("Custom Theme"), std::nullopt,
                                               true, std::nullopt, &window);
            if (!named)
                editor->nameField()->setText(QString());
            editor->open();
            expectReturnPressesTheKeysButtonOrTheDrawnDefault(editor, named ? QStringLiteral("the theme editor")
                                                             : QStringLiteral("the theme editor without a name"));
            delete editor;
        }
    }

    QTemporaryDir pictures;
    const QString picture = quarters(pictures.filePath(QStringLiteral("crop.png")));
    start({textBlock(BlockType::h1, QStringLiteral("Numbers")), image(picture, 300)});
    slideViewModel->focusBlock(slide().blocks[1].id());
    auto* crop = new CropImageView(presentationViewModel->selectedSlideBinding(), *slideViewModel, *presentationViewModel,
                                   &window);
    crop->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !crop->isLoading(); }, 5000));
    expectReturnPressesTheKeysButtonOrTheDrawnDefault(crop, QStringLiteral("Crop & Rotate"));
    delete crop;
}

// The alerts of every shape the application asks: one button, the first the default, a later
// one the default (the safe answer where the first destroys something).
TEST_F(SheetDefaultsTest, ReturnPressesTheKeysButtonOrTheDrawnDefaultOnEveryAlert)
{
    const struct {
        QStringList buttons;
        int defaultButton;
    } shapes[] = {
        {{QStringLiteral("OK")}, 0},
        {{QStringLiteral("Save All"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}, 0},
        {{QStringLiteral("Replace"), QStringLiteral("Cancel")}, 1},
        {{QStringLiteral("I have a problem"), QStringLiteral("I have a suggestion"), QStringLiteral("Cancel")}, 0},
    };
    for (const auto& shape : shapes) {
        Alert alert;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("A question");
        alert.informativeText = QStringLiteral("Which answer?");
        alert.buttons = shape.buttons;
        alert.defaultButton = shape.defaultButton;
        QCoro::Task<int> answer = Prompter::shared().ask(alert);
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible())
                    box = shown;
            return box != nullptr;
        }));
        const QString name = shape.buttons.join(QStringLiteral(" / "));
        const QList<QAbstractButton*> drawn = drawnDefaults(box);
        ASSERT_EQ(drawn.size(), 1) << qPrintable(name);
        EXPECT_EQ(drawn.first()->text(), shape.buttons.value(shape.defaultButton)) << qPrintable(name);
        expectReturnPressesTheKeysButtonOrTheDrawnDefault(box, QStringLiteral("the alert ") + name);
        box->done(0);
        await(std::move(answer));
    }
}

} // namespace
