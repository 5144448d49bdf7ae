#include "ui/AppLook.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/Prompter.h"
#include "support/Await.h"
#include "support/ShownText.h"
#include "support/UiTest.h"
#include "ui/ButtonStyles.h"
#include "ui/FocusIndicator.h"
#include "support/PostedWork.h"

#include <QApplication>
#include <QCheckBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDateEdit>
#include <QVBoxLayout>
#include <QFontInfo>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ovrin;

namespace {

using Kind = ButtonStyles::Kind;
using Size = ButtonStyles::Size;

// A button drawn in a given state (hovered, pressed) without a pointer: the state goes into
// the style option the way Qt's own painting would set it.
class StatefulButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QStyle::State extra;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.state |= extra;
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};

struct KindRow {
    Kind kind;
    const char* name;
};

const KindRow kinds[] = {
    {Kind::plain, "plain"},         {Kind::borderless, "borderless"},
    {Kind::bordered, "bordered"},   {Kind::borderedProminent, "bordered prominent"},
    {Kind::tinted, "tinted"},       {Kind::glass, "glass"},
    {Kind::glassProminent, "glass prominent"},
};

class AppLookTest : public test::UiTest {};

int countNear(const QImage& image, const QColor& colour, int tolerance = 16)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test::near(image.pixelColor(x, y), colour, tolerance);
    return count;
}

// The visible top-level widget of a type, if any.
template <class Widget>
Widget* shown(const QString& name = QString())
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Widget*>(widget); found && found->isVisible() && (name.isEmpty() || found->objectName() == name))
            return found;
    return nullptr;
}

QLabel* shownToolTip() { return shown<QLabel>(QStringLiteral("qtooltip_label")); }

} // namespace

TEST_F(AppLookTest, TheApplicationFontIsTheShippedInterAndTheHighlightTheAccent)
{
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Ovrin Inter"));
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Highlight), NamedColors::accentColor());
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Text), NamedColors::label());
    EXPECT_TRUE(QApplication::style()->inherits("ovrin::AppStyle"));
    QLineEdit edit;
    EXPECT_EQ(QFontInfo(edit.font()).family(), QStringLiteral("Ovrin Inter"));
}

TEST_F(AppLookTest, AProminentButtonIsAccentFilledAndAPlainOneHasNoBezel)
{
    QWidget host;
    host.setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(&host);
    auto* prominent = new QPushButton(QStringLiteral("Continue"));
    auto* plain = new QPushButton(QStringLiteral("Continue"));
    auto* bordered = new QPushButton(QStringLiteral("Continue"));
    ButtonStyles::apply(prominent, Kind::borderedProminent, Size::large);
    ButtonStyles::apply(plain, Kind::plain, Size::large);
    ButtonStyles::apply(bordered, Kind::glass, Size::large);
    for (QPushButton* button : {prominent, plain, bordered})
        layout->addWidget(button);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(prominent->height(), ButtonStyles::height(Size::large));

    const QImage filled = prominent->grab().toImage();
    // Away from the rounded corners and the label: the accent.
    EXPECT_TRUE(test::near(filled.pixelColor(6, filled.height() / 2), NamedColors::accentColor(), 6));
    EXPECT_GT(countNear(filled, NamedColors::accentColor()), filled.width() * filled.height() / 2);

    const QImage bare = plain->grab().toImage();
    const QColor window = host.palette().color(QPalette::Window);
    EXPECT_TRUE(test::near(bare.pixelColor(3, bare.height() / 2), window, 3));
    EXPECT_EQ(countNear(bare, NamedColors::accentColor(), 40), 0);
    // Ink of the label only: most of the button is the window.
    EXPECT_GT(countNear(bare, window, 3), bare.width() * bare.height() * 3 / 4);

    // Glass takes the bordered form: a light bezel with an edge, not the window.
    const QImage glass = bordered->grab().toImage();
    EXPECT_TRUE(test::near(glass.pixelColor(6, glass.height() / 2), NamedColors::simpleBackground(), 6));
    test::saveSnapshot(host.grab().toImage(), QStringLiteral("buttons-prominent-plain-glass"));
}

TEST_F(AppLookTest, GalleryOfStandardControlsAndButtonKinds)
{
    QWidget gallery;
    gallery.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&gallery);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    const struct {
        const char* name;
        QStyle::State state;
        bool enabled;
    } states[] = {
        {"enabled", {}, true},
        {"hovered", QStyle::State_MouseOver, true},
        {"pressed", QStyle::State_Sunken, true},
        {"disabled", {}, false},
    };
    for (int c = 0; c < 4; ++c) {
        auto* header = new QLabel(QString::fromLatin1(states[c].name));
        header->setStyleSheet(QString());
        grid->addWidget(header, 0, c + 1, Qt::AlignCenter);
    }
    int row = 1;
    for (const KindRow& kind : kinds) {
        grid->addWidget(new QLabel(QString::fromLatin1(kind.name)), row, 0);
        for (int c = 0; c < 4; ++c) {
            auto* button = new StatefulButton(c == 0 && kind.kind != Kind::plain ? QStringLiteral("Share") : QStringLiteral("Export"));
            if (kind.kind == Kind::bordered || kind.kind == Kind::borderedProminent)
                button->setIcon(Icons::symbol(QStringLiteral("square.and.arrow.up")));
            ButtonStyles::apply(button, kind.kind);
            button->extra = states[c].state;
            button->setEnabled(states[c].enabled);
            grid->addWidget(button, row, c + 1);
        }
        ++row;
    }
    // Sizes and a custom tint.
    auto* sizes = new QHBoxLayout;
    for (const Size size : {Size::small, Size::regular, Size::large, Size::extraLarge}) {
        auto* button = new QPushButton(QStringLiteral("New"));
        button->setIcon(Icons::symbol(QStringLiteral("plus")));
        ButtonStyles::apply(button, Kind::borderedProminent, size);
        sizes->addWidget(button);
    }
    auto* tinted = new QPushButton(QStringLiteral("Delete"));
    ButtonStyles::apply(tinted, Kind::tinted, Size::regular, NamedColors::red());
    sizes->addWidget(tinted);
    auto* green = new QPushButton(QStringLiteral("Approve"));
    ButtonStyles::apply(green, Kind::borderedProminent, Size::regular, NamedColors::green());
    sizes->addWidget(green);
    sizes->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("sizes, tints")), row, 0);
    grid->addLayout(sizes, row++, 1, 1, 4);

    // Standard controls.
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Presentation title"));
    auto* focused = new QLineEdit(QStringLiteral("Focused field"));
    auto* disabledField = new QLineEdit(QStringLiteral("Disabled field"));
    disabledField->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("text fields")), row, 0);
    grid->addWidget(field, row, 1, 1, 2);
    grid->addWidget(focused, row, 3);
    grid->addWidget(disabledField, row++, 4);

    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("Balanced"), QStringLiteral("Assertive")});
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->addItem(QStringLiteral("Inter"));
    auto* spin = new QSpinBox;
    spin->setValue(42);
    auto* disabledCombo = new QComboBox;
    disabledCombo->addItem(QStringLiteral("Disabled"));
    disabledCombo->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("choices")), row, 0);
    grid->addWidget(combo, row, 1);
    grid->addWidget(editable, row, 2);
    grid->addWidget(spin, row, 3);
    grid->addWidget(disabledCombo, row++, 4);

    auto* checks = new QHBoxLayout;
    auto* on = new QCheckBox(QStringLiteral("Smart formatting"));
    on->setChecked(true);
    auto* off = new QCheckBox(QStringLiteral("Sounds"));
    auto* partial = new QCheckBox(QStringLiteral("Some"));
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    auto* radioOn = new QRadioButton(QStringLiteral("New block"));
    radioOn->setChecked(true);
    auto* radioOff = new QRadioButton(QStringLiteral("New line"));
    auto* checkDisabled = new QCheckBox(QStringLiteral("Disabled"));
    checkDisabled->setChecked(true);
    checkDisabled->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{on, off, partial, radioOn, radioOff, checkDisabled})
        checks->addWidget(w);
    checks->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("toggles")), row, 0);
    grid->addLayout(checks, row++, 1, 1, 4);

    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(60);
    auto* progress = new QProgressBar;
    progress->setValue(40);
    auto* busy = new QProgressBar;
    busy->setRange(0, 0);
    auto* tool = new QToolButton;
    tool->setIcon(Icons::symbol(QStringLiteral("sidebar.squares.leading")));
    tool->setAutoRaise(true);
    tool->setCheckable(true);
    tool->setChecked(true);
    grid->addWidget(new QLabel(QStringLiteral("slider, progress")), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(progress, row, 2);
    grid->addWidget(busy, row, 3);
    grid->addWidget(tool, row++, 4, Qt::AlignLeft);

    auto* list = new QListWidget;
    list->addItems({QStringLiteral("Hook"), QStringLiteral("Stakes"), QStringLiteral("Core"), QStringLiteral("Turn"),
                    QStringLiteral("Audience"), QStringLiteral("Close"), QStringLiteral("Other"), QStringLiteral("More")});
    list->setCurrentRow(1);
    list->setFixedHeight(110);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("  General")), QStringLiteral("General"));
    tabs->addTab(new QLabel(QStringLiteral("  Editor")), QStringLiteral("Editor"));
    tabs->setFixedHeight(110);
    auto* text = new QTextEdit(QStringLiteral("A multi-line text area with a few lines of text that wrap."));
    text->setFixedHeight(110);
    grid->addWidget(new QLabel(QStringLiteral("views")), row, 0);
    grid->addWidget(list, row, 1);
    grid->addWidget(tabs, row, 2);
    grid->addWidget(text, row++, 3, 1, 2);

    grid->setRowStretch(row, 1);
    gallery.resize(900, 700);
    gallery.show();
    focused->setFocus();
    QApplication::processEvents();
    test::snapshot(&gallery, QStringLiteral("gallery"));

    combo->showPopup();
    QApplication::processEvents();
    test::snapshot(combo->view()->window(), QStringLiteral("gallery-combo-popup"));
    combo->hidePopup();

    QMessageBox alert(QMessageBox::Warning, QString(), QStringLiteral("Do you want to save the changes?"));
    alert.setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
    QPushButton* save = alert.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    alert.addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(save);
    alert.show();
    QApplication::processEvents();
    const QImage saveImage = save->grab().toImage();
    EXPECT_TRUE(test::near(saveImage.pixelColor(6, saveImage.height() / 2), NamedColors::accentColor(), 6));
    test::snapshot(&alert, QStringLiteral("gallery-alert"));
    alert.close();

    QMenu menu;
    menu.addAction(Icons::symbol(QStringLiteral("square.and.arrow.up")), QStringLiteral("Export PDF…"));
    menu.addAction(QStringLiteral("Present"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    menu.addSeparator();
    auto* checked = menu.addAction(QStringLiteral("Smart Formatting"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu.addAction(QStringLiteral("Disabled item"))->setEnabled(false);
    menu.setActiveAction(menu.actions().first());
    menu.popup(QPoint(100, 100));
    QApplication::processEvents();
    test::snapshot(&menu, QStringLiteral("gallery-menu"));
    menu.close();
}

// Text from a user, a document or the backend is never taken as markup, wherever a label shows
// it: a plain label, a tool tip, an alert's text and informative text.
TEST_F(AppLookTest, LabelsToolTipsAndAlertsShowTextAsWritten)
{
    const QString texts[] = {QStringLiteral("<b>Ada</b> & Co"), QStringLiteral("<!-- x"),
                             QStringLiteral("&lt;not an entity&gt;"), QStringLiteral("Plain words")};
    for (const QString& text : texts) {
        QLabel label(text);
        label.show();
        EXPECT_EQ(test::shownText(&label), text);
        // Painted as the same text given as plain text: nothing bold, nothing hidden.
        QLabel plain(text);
        plain.setTextFormat(Qt::PlainText);
        plain.show();
        EXPECT_EQ(label.grab().toImage(), plain.grab().toImage()) << text.toStdString();

        QToolTip::showText(QPoint(40, 40), text);
        QLabel* tip = shownToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(test::shownText(tip), text);
        QToolTip::hideText();
    }

    Prompter prompter;
    Alert alert;
    alert.message = texts[0];
    alert.informativeText = texts[1];
    auto asked = prompter.ask(alert);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = shown<QMessageBox>()); }, 10000));
    QStringList seen;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        seen << test::shownText(box->findChild<QLabel*>(QLatin1String(name)));
    box->buttons().first()->click();
    test::await(std::move(asked));
    EXPECT_EQ(seen, (QStringList{texts[0], texts[1]}));
}

TEST_F(AppLookTest, TabShowsWhereTheFocusIsAndAClickHidesTheRing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new QToolButton;
    plain->setText(QStringLiteral("Plain"));
    plain->setFocusPolicy(Qt::StrongFocus);
    auto* prominent = new QPushButton(QStringLiteral("Prominent"));
    ButtonStyles::apply(prominent, ButtonStyles::Kind::borderedProminent, ButtonStyles::Size::regular);
    auto* field = new QLineEdit;
    auto* bordered = new QPushButton(QStringLiteral("Bordered"));
    for (QWidget* control : std::initializer_list<QWidget*>{plain, prominent, field, bordered})
        layout->addWidget(control);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(&window, Qt::LeftButton);
    plain->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr) << "no ring until the keyboard moves the focus";

    const struct {
        QWidget* focus;
        QWidget* ringed;
    } steps[] = {{prominent, prominent}, {field, nullptr}, {bordered, nullptr}, {plain, plain}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), step.focus);
        EXPECT_EQ(FocusIndicator::ringedWidget(), step.ringed) << step.focus->metaObject()->className();
    }
    const QImage ringed = window.grab().toImage();
    const QRect around = QRect(plain->pos(), plain->size()).adjusted(-2, -2, 2, 2);
    int accentPixels = 0;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            accentPixels += qAbs(ringed.pixelColor(x, y).hue() - NamedColors::accentColor().hue()) < 12
                            && ringed.pixelColor(x, y).saturation() > 60;
    EXPECT_GT(accentPixels, around.width()) << "the ring is drawn around the control";

    QTest::mouseClick(prominent, Qt::LeftButton);
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr);
}

namespace {

// Pixels of the focus ring's colour (the accent over a light background).
} // namespace

// The mouse moves the focus too: a clicked button that hides itself hands it on, and a click
// beside a control leaves the keys with it. Neither shows a ring; only Tab does.
TEST_F(AppLookTest, AClickShowsNoRingWhereverTheFocusGoes)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Nothing to focus"));
    auto* bordered = new QPushButton(QStringLiteral("Bordered"));
    auto* hider = new QPushButton(QStringLiteral("Hides itself"));
    ButtonStyles::apply(hider, ButtonStyles::Kind::borderedProminent, ButtonStyles::Size::regular);
    QObject::connect(hider, &QPushButton::clicked, hider, &QWidget::hide);
    auto* next = new QToolButton;
    next->setText(QStringLiteral("Next"));
    next->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* widget : std::initializer_list<QWidget*>{label, bordered, hider, next})
        layout->addWidget(widget);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Tab onto the bordered button: its own ring shows; a click beside it takes the ring away
    // though the button keeps the keys, and it stays away.
    hider->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(hider, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), bordered);
    EXPECT_GT(test::ringPixels(bordered->grab().toImage()), bordered->width()) << "Tab shows the bordered button's ring";
    QTest::mouseClick(label, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), bordered);
    EXPECT_EQ(test::ringPixels(bordered->grab().toImage()), 0) << "no ring once the mouse is used";

    QTest::mouseClick(hider, Qt::LeftButton);
    ASSERT_FALSE(hider->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), next) << "the hidden button hands the focus on";
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr);
    EXPECT_EQ(test::ringPixels(window.grab().toImage()), 0);
}

// A window the keys open (Settings by Ctrl+comma) shows where they are at once; one the mouse
// opens shows no ring. After a click, the arrows that move a tab bar's current tab bring the
// ring back round it.
TEST_F(AppLookTest, AWindowTheKeysOpenedAndTheArrowsOnATabBarShowTheRing)
{
    QWidget opener;
    auto* field = new QLineEdit(&opener);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));

    struct Opened {
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        QTabBar* tabs = new QTabBar(window.get());
        QLabel* label = new QLabel(QStringLiteral("Nothing to focus"), window.get());
    };
    const auto open = [] {
        auto opened = std::make_unique<Opened>();
        for (const char* title : {"General", "Editor", "Account"})
            opened->tabs->addTab(QString::fromLatin1(title));
        auto* layout = new QVBoxLayout(opened->window.get());
        layout->addWidget(opened->tabs);
        layout->addWidget(opened->label);
        opened->window->show();
        opened->window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(opened->window.get()));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), opened->tabs);
        return opened;
    };

    QTest::mouseClick(field, Qt::LeftButton);
    {
        const auto byMouse = open();
        EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr) << "a window the mouse opened shows a ring";
    }
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    QTest::keyClick(field, Qt::Key_Comma, Qt::ControlModifier);
    const auto byKeys = open();
    EXPECT_EQ(FocusIndicator::ringedWidget(), byKeys->tabs) << "a window the keys opened shows no ring";

    QTest::mouseClick(byKeys->label, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), byKeys->tabs);
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr);
    QTest::keyClick(byKeys->tabs, Qt::Key_Right);
    EXPECT_EQ(byKeys->tabs->currentIndex(), 1);
    EXPECT_EQ(FocusIndicator::ringedWidget(), byKeys->tabs) << "the arrows moved the current tab without a ring";
}

// The ring around an alert's button reached with Tab is whole on every side: the row of
// buttons it sits in does not cut it. An alert with one button rings it at the first Tab.
TEST_F(AppLookTest, AtEveryPixelRatioTheRingAroundAnAlertsButtonIsWhole)
{
    const auto expectWholeRing = [](QMessageBox& box, QPushButton* button) {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        for (int press = 0; press < 4 && FocusIndicator::ringedWidget() != button; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(FocusIndicator::ringedWidget(), button);

        const QImage image = box.grab().toImage();
        const double ratio = image.devicePixelRatio();
        const QRect shape(button->mapTo(&box, QPoint(0, 0)), button->size());
        // Each side's strip just outside the button, where the ring runs, in the picture's pixels.
        const auto strip = [&](const QRect& logical) {
            return image.copy(QRect((QPointF(logical.topLeft()) * ratio).toPoint(), (QSizeF(logical.size()) * ratio).toSize()));
        };
        const struct {
            const char* side;
            QRect area;
            int length;
        } sides[] = {
            {"top", QRect(shape.left() + 8, shape.top() - 3, shape.width() - 16, 3), shape.width() - 16},
            {"bottom", QRect(shape.left() + 8, shape.bottom() + 1, shape.width() - 16, 3), shape.width() - 16},
            {"left", QRect(shape.left() - 3, shape.top() + 8, 3, shape.height() - 16), shape.height() - 16},
            {"right", QRect(shape.right() + 1, shape.top() + 8, 3, shape.height() - 16), shape.height() - 16},
        };
        for (const auto& side : sides)
            EXPECT_GE(test::ringPixels(strip(side.area)), side.length * ratio)
                << qPrintable(button->text()) << ": the ring's " << side.side << " side";
    };

    QMessageBox quit;
    quit.setText(QStringLiteral("Do you want to save changes before quitting?"));
    QPushButton* saveAll = quit.addButton(QStringLiteral("Save All"), QMessageBox::AcceptRole);
    quit.addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    quit.addButton(QMessageBox::Cancel);
    quit.setDefaultButton(saveAll);
    expectWholeRing(quit, saveAll);
    test::snapshot(&quit, QStringLiteral("alert-default-button-ring"));
    quit.hide();

    QMessageBox missing;
    missing.setText(QStringLiteral("The presentation \u201CMissing.ovrn\u201D could not be opened."));
    expectWholeRing(missing, missing.addButton(QMessageBox::Ok));
}

// The shortcut letters of the menu bar and of buttons show while Alt is held, as the desktop
// shows them; an open menu always shows its own.
TEST_F(AppLookTest, ShortcutLettersAreUnderlinedWhileAltIsHeldAndInMenus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* withLetters = new QMenuBar;
    withLetters->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
    auto* plainBar = new QMenuBar;
    plainBar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Open"));
    auto* save = new QPushButton(QStringLiteral("&Save"));
    auto* plainSave = new QPushButton(QStringLiteral("Save"));
    for (QWidget* widget : std::initializer_list<QWidget*>{withLetters, plainBar, save, plainSave})
        layout->addWidget(widget);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // With the mouse in use: the button that has the keys shows no ring to tell the two apart by.
    QTest::mouseClick(&window, Qt::LeftButton);

    // A widget drawn with its letter underlined differs from the same one without a letter.
    const auto underlined = [](QWidget* withLetter, QWidget* without) {
        return withLetter->grab().toImage() != without->grab().toImage();
    };
    EXPECT_FALSE(underlined(withLetters, plainBar));
    EXPECT_FALSE(underlined(save, plainSave));
    QTest::keyPress(&window, Qt::Key_Alt);
    EXPECT_TRUE(underlined(withLetters, plainBar)) << "the menu bar's letters while Alt is held";
    EXPECT_TRUE(underlined(save, plainSave)) << "a button's letter while Alt is held";
    QTest::keyRelease(&window, Qt::Key_Alt);
    EXPECT_FALSE(underlined(save, plainSave)) << "Alt released";

    // Alt+F4 closes another window and Alt is let go before ours has the keys: the release never
    // comes, yet the letters go once a window of ours is active or a key without Alt is pressed.
    QTest::keyPress(&window, Qt::Key_Alt);
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_FALSE(underlined(save, plainSave)) << "Alt let go while another window had the keys";
    QTest::keyPress(&window, Qt::Key_Alt);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(underlined(save, plainSave)) << "a key pressed without Alt";

    QMenu* menu = withLetters->actions().constFirst()->menu();
    QMenu* plainMenu = plainBar->actions().constFirst()->menu();
    EXPECT_TRUE(underlined(menu, plainMenu)) << "an open menu's letters";
}

// Alt pressed and let go alone takes nothing into the menu bar, as in the desktop's own
// applications: no title is taken, the keys stay in the field and Tab moves on from it.
TEST_F(AppLookTest, AltAloneLeavesTheKeysWhereTheyAre)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar;
    bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
    layout->setMenuBar(bar);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();

    // As the X server reports it: the press already carries Alt, the release no longer does.
    QTest::sendKeyEvent(QTest::Press, first, Qt::Key_Alt, QString(), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, first, Qt::Key_Alt, QString(), Qt::NoModifier);
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_FALSE(bar->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second) << "Tab after Alt alone";
}

// Return and Enter press the focused button in any window, as Space does, whatever kind of
// button it is; a check box leaves Return alone and a text field keeps its own.
TEST_F(AppLookTest, ReturnPressesTheFocusedButton)
{
    class BareButton : public QAbstractButton {
    protected:
        void paintEvent(QPaintEvent*) override {}
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* push = new QPushButton(QStringLiteral("Push"));
    auto* tool = new QToolButton;
    tool->setFocusPolicy(Qt::StrongFocus);
    auto* bare = new BareButton;
    bare->setFocusPolicy(Qt::StrongFocus);
    auto* box = new QCheckBox(QStringLiteral("Box"));
    auto* field = new QLineEdit;
    for (QWidget* widget : std::initializer_list<QWidget*>{push, tool, bare, box, field})
        layout->addWidget(widget);
    QHash<QAbstractButton*, int> clicks;
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{push, tool, bare, box})
        QObject::connect(button, &QAbstractButton::clicked, [&clicks, button] { ++clicks[button]; });
    int returns = 0;
    QObject::connect(field, &QLineEdit::returnPressed, [&] { ++returns; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        for (QWidget* widget : std::initializer_list<QWidget*>{push, tool, bare, box, field}) {
            widget->setFocus();
            QTest::keyClick(widget, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        }
    EXPECT_EQ(clicks.value(push), 2);
    EXPECT_EQ(clicks.value(tool), 2);
    EXPECT_EQ(clicks.value(bare), 2);
    EXPECT_EQ(clicks.value(box), 0);
    EXPECT_EQ(returns, 2);
}

// A sheet's default is the button it marks default, whatever the others are styled: that one
// alone is drawn filled, and Return presses it where the keys are on no button (a field, a check
// box). On a button Return presses that button, as Space does.
TEST_F(AppLookTest, ASheetsDefaultIsTheButtonItMarksDefault)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* sheet = new QDialog(&window);
    sheet->setWindowModality(Qt::WindowModal);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    auto* other = new QPushButton(QStringLiteral("Other"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* marked = new QPushButton(QStringLiteral("Go"));
    ButtonStyles::apply(other, Kind::borderedProminent);
    ButtonStyles::apply(marked, Kind::glassProminent);
    // Marked before its content is in the sheet, as a screen made apart from its sheet does.
    marked->setDefault(true);
    for (QPushButton* button : {other, cancel, marked})
        row->addWidget(button);
    (new QVBoxLayout(sheet))->addWidget(content);
    QHash<QPushButton*, int> clicks;
    for (QPushButton* button : {other, cancel, marked})
        QObject::connect(button, &QAbstractButton::clicked, [&clicks, button] { ++clicks[button]; });
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    EXPECT_EQ(sheet->focusWidget(), marked) << "the sheet opens with the keys on its default";
    // A button the sheet shows later (a step of its own) takes no default either.
    auto* later = new QPushButton(QStringLiteral("Later"));
    row->addWidget(later);
    later->show();
    QObject::connect(later, &QAbstractButton::clicked, [&clicks, later] { ++clicks[later]; });
    // Controls that are no buttons, after them in the order of Tab.
    auto* field = new QLineEdit(content);
    auto* box = new QCheckBox(QStringLiteral("Remember"), content);
    row->addWidget(field);
    row->addWidget(box);
    field->show();
    box->show();

    const auto filled = [](QPushButton* button) {
        const QImage image = button->grab().toImage();
        return test::near(image.pixelColor(6, image.height() / 2), NamedColors::accentColor(), 6);
    };
    for (QPushButton* focus : {other, cancel, marked, later}) {
        focus->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(filled(marked)) << qPrintable(focus->text());
        EXPECT_FALSE(filled(other)) << qPrintable(focus->text());
        EXPECT_FALSE(filled(cancel)) << qPrintable(focus->text());
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            clicks.clear();
            QTest::keyClick(focus, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(clicks.value(focus), 1) << key << " with the keys on " << qPrintable(focus->text());
            EXPECT_EQ(clicks.size(), 1) << key << " with the keys on " << qPrintable(focus->text());
        }
    }
    for (QWidget* focus : std::initializer_list<QWidget*>{field, box}) {
        focus->setFocus(Qt::TabFocusReason);
        clicks.clear();
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(clicks.value(marked), 1) << "Return with the keys on " << focus->metaObject()->className();
        EXPECT_EQ(clicks.size(), 1);
    }
    EXPECT_FALSE(box->isChecked()) << "Return leaves the check box as it was";
    delete sheet;
}

// Tab stops on controls only: a scroll area and a plain strip are passed by, what they hold
// is reached; a list is a control of its own.
TEST_F(AppLookTest, TabPassesContainersByAndReachesWhatTheyHold)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPushButton(QStringLiteral("First"));
    auto* scroll = new QScrollArea;
    auto* inner = new QPushButton(QStringLiteral("Inside"));
    scroll->setWidget(inner);
    auto* strip = new QWidget;
    strip->setFocusPolicy(Qt::StrongFocus);
    auto* list = new QListWidget;
    list->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    auto* last = new QPushButton(QStringLiteral("Last"));
    for (QWidget* widget : std::initializer_list<QWidget*>{first, scroll, strip, list, last})
        layout->addWidget(widget);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    first->setFocus();
    QList<QWidget*> stops;
    for (int press = 0; press < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.append(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (QList<QWidget*>{inner, list, last, first}));
    // A click into the scroll area still gives it the keys, so that it scrolls by them.
    EXPECT_EQ(scroll->focusPolicy(), Qt::ClickFocus);
}

namespace {

double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The contrast of a cell's text with its background: the background is the colour most of
// its pixels have, the text the pixel farthest from it.
double textContrast(const QImage& cell)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            ++counts[cell.pixel(x, y)];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double most = 1;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            most = std::max(most, contrast(QColor(background), QColor(cell.pixel(x, y))));
    return most;
}

// The cell of a day number in a calendar's grid: the first one from a row on, by its text.
QModelIndex dayCell(const QAbstractItemView* grid, const QString& day, int fromRow = 1)
{
    const QAbstractItemModel* model = grid->model();
    for (int row = fromRow; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString() == day)
                return model->index(row, column);
    return {};
}

} // namespace

// A date field's pop-up on a dark window (the onboarding's) shows the application's light
// calendar: every kind of day readable on its row, the month's arrows and hover in the
// look, and the keys choose a day.
TEST_F(AppLookTest, ACalendarPopUpIsReadableInEveryStateAndWorksWithTheKeys)
{
    QWidget window;
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, Qt::black);
    window.setPalette(dark);
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QDateEdit;
    edit->setCalendarPopup(true);
    edit->setMinimumDate(QDate(2031, 5, 14));
    edit->setDate(QDate(2031, 5, 14));
    layout->addWidget(edit);
    window.resize(300, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = edit->calendarWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 5000));
    auto* grid = calendar->findChild<QAbstractItemView*>();
    ASSERT_TRUE(grid);

    const auto cellPicture = [&](const QModelIndex& index) {
        const double ratio = grid->devicePixelRatioF();
        const QRect cell = grid->visualRect(index).adjusted(3, 2, -3, -2);
        return grid->viewport()->grab(cell).toImage().scaled((QSizeF(cell.size()) * ratio).toSize());
    };
    const struct {
        const char* what;
        QString day;
        int fromRow;
    } days[] = {
        {"the week day names", QStringLiteral("Mon"), 0},
        {"a past day", QStringLiteral("12"), 1},
        {"the chosen day", QStringLiteral("14"), 1},
        {"a day to choose", QStringLiteral("20"), 1},
        {"a Sunday", QStringLiteral("18"), 1},
        {"a day of the next month", QStringLiteral("2"), 5},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(day.what);
        const QModelIndex index = dayCell(grid, day.day, day.fromRow);
        ASSERT_TRUE(index.isValid());
        EXPECT_GE(textContrast(cellPicture(index)), 4.5);
    }
    // The past day's row is not the dark window behind the field.
    const QImage past = cellPicture(dayCell(grid, QStringLiteral("12")));
    EXPECT_GT(QColor(past.pixel(1, 1)).lightness(), 200);
    test::snapshot(calendar->window(), QStringLiteral("calendar-popup"));

    // The day under the pointer lights up, its text still readable.
    const QModelIndex hovered = dayCell(grid, QStringLiteral("22"));
    const QImage before = cellPicture(hovered);
    QTest::mouseMove(grid->viewport(), grid->visualRect(hovered).center());
    QHoverEvent hover(QEvent::HoverMove, grid->visualRect(hovered).center(), grid->viewport()->mapToGlobal(grid->visualRect(hovered).center()), QPointF());
    QApplication::sendEvent(grid->viewport(), &hover);
    QApplication::processEvents();
    const QImage lit = cellPicture(hovered);
    EXPECT_NE(lit.pixel(1, 1), before.pixel(1, 1));
    EXPECT_GE(textContrast(lit), 4.5);
    test::snapshot(calendar->window(), QStringLiteral("calendar-popup-hover"));

    // Left stops at the first allowed day; Right twice and Return choose the 16th.
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }, 5000));
    EXPECT_EQ(edit->date(), QDate(2031, 5, 16));
    // F4 opens it too; the field follows the day the keys move to, and Escape closes it.
    QTest::keyClick(edit, Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 5000));
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }, 5000));
    EXPECT_EQ(edit->date(), QDate(2031, 5, 23));
}
