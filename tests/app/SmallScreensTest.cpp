#include "app/DocumentToOpen.h"
#include "app/LauncherWindow.h"
#include "platform/Defaults.h"

#include "DelegateFixture.h"

#include <QByteArray>
#include <QScreen>

#include <gtest/gtest.h>

// The platform is chosen when the application starts: a 1024 x 600 main screen and a
// 1366 x 768 one to its right, framed as a window manager frames windows. The offscreen
// platform makes the first screen by name the primary one.
namespace {

const bool smallScreens = [] {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + OVRIN_SMALL_SCREENS);
    return true;
}();

} // namespace

using namespace ovrin;
using namespace ovrin::test;

namespace {

std::string describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Whether the window, frame included, lies wholly in the available area of `screen`.
::testing::AssertionResult liesWhollyOn(const QWidget* window, const QScreen* screen)
{
    const QRect area = screen->availableGeometry();
    if (area.contains(window->frameGeometry()) && window->screen() == screen)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(window->frameGeometry()) << " on " << window->screen()->name().toStdString()
                                         << " runs past " << describe(area) << " of " << screen->name().toStdString();
}

class SmallScreensTest : public DelegateFixture {};

} // namespace

TEST_F(SmallScreensTest, AnEditorOpenedAgainOnASmallScreenFitsIt)
{
    QScreen* compact = screenNamed(QStringLiteral("Compact"));
    ASSERT_TRUE(compact);
    const PresentationDocument::Pointer document = openedDocument(savedFile());

    // The first opening fits; the second restores the frame the first one left.
    app->openEditorWindow(document);
    QPointer<QWidget> window = app->editorWindow(document->id());
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(liesWhollyOn(window, compact));
    window->close();
    settle();
    app->openEditorWindow(document);
    window = app->editorWindow(document->id());
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(liesWhollyOn(window, compact)) << "opened again";

    // A frame kept on a larger screen, at the same place.
    window->setMinimumSize(0, 0);
    window->setGeometry(QRect(30, 40, 1804, 1104));
    window->close();
    settle();
    app->openEditorWindow(document);
    window = app->editorWindow(document->id());
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(liesWhollyOn(window, compact)) << "saved larger";
    EXPECT_GE(window->frameGeometry().width(), compact->availableGeometry().width() - 4) << "as large as the screen allows";
}

TEST_F(SmallScreensTest, TheLauncherKeptLowOnALargerScreenComesBackWholeOnALaptop)
{
    QScreen* laptop = screenNamed(QStringLiteral("Laptop"));
    ASSERT_TRUE(laptop);
    const QRect area = laptop->availableGeometry();
    DocumentToOpen documentToOpen;
    {
        // Used on a 1600 x 1000 screen: 900 x 600 at y 224, below the laptop's bottom edge.
        LauncherWindow used(documentToOpen);
        used.setGeometry(QRect(area.left() + 233, 224, LauncherWindow::defaultWidth, LauncherWindow::defaultHeight));
        Defaults::shared().setData(LauncherWindow::frameKey, used.saveGeometry());
    }
    LauncherWindow launcher(documentToOpen);
    launcher.bringToFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    EXPECT_TRUE(liesWhollyOn(&launcher, laptop));
    EXPECT_EQ(launcher.size(), QSize(LauncherWindow::defaultWidth, LauncherWindow::defaultHeight)) << "it fits as it is";
    EXPECT_EQ(launcher.geometry().left(), area.left() + 233) << "moved only as far as it takes";
}
