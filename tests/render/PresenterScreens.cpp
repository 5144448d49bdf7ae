#include <QByteArray>
#include <QtGlobal>

// Xvfb shows Qt a single screen; the offscreen platform takes several from a file. The
// platform is chosen when the application starts, so this is set before main runs, for
// every test of the program: a 1280 x 720 main screen and a 1920 x 1080 one to its right.
namespace {

const bool twoScreens = [] {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + OVRIN_PRESENTER_SCREENS);
    return true;
}();

} // namespace
