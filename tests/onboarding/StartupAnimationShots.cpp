// Screenshots of the welcome animation on a real X server (run by scripts/startup-animation-shots
// under Xvfb, with and without a compositing manager): the whole screen at the backdrop, the
// closed curtains, the opening curtains and the spotlight, saved as PNGs into the folder given.
#include "onboarding/CurtainAnimationController.h"
#include "theme/FontRegistry.h"
#include "ui/AppLook.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace ovrin;
using Step = StartupTimeline::Step;

int main(int argc, char* argv[])
{
    FontRegistry::shared().ensureRegistered();
    QApplication app(argc, argv);
    AppLook::apply(app);
    // Without an argument the pictures go into the current folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    CurtainAnimationController::Environment env = CurtainAnimationController::Environment::application();
    CurtainAnimationController controller(env);
    // The way the animation is shown becomes part of each file name, as in
    // startup-overlay-1-backdrop.png, so runs with and without an overlay do not overwrite each
    // other's pictures.
    const QString path = controller.overlayPossibleOn(QGuiApplication::primaryScreen()) ? QStringLiteral("overlay")
                                                                                         : QStringLiteral("in-window");
    const auto shoot = [&](const QString& name) {
        // Window 0 stands for the whole screen, so the picture also holds what lies around the
        // animation's own windows.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        const QString file = folder + QStringLiteral("/startup-%1-%2.png").arg(path, name);
        screen.save(file);
        std::printf("%s\n", qPrintable(file));
    };
    // Each picture part-way through its step, once the frames have moved.
    QObject::connect(&controller, &CurtainAnimationController::stepChanged, [&](Step step) {
        // Each delay counts in milliseconds from the start of its step. The timers capture main's
        // locals by reference, which holds because those live until app.exec() has returned.
        switch (step) {
        case Step::backdropIn:
            QTimer::singleShot(900, [&] { shoot(QStringLiteral("1-backdrop")); });
            break;
        case Step::curtainsClose:
            QTimer::singleShot(1000, [&] { shoot(QStringLiteral("2-curtains-closing")); });
            // A second picture from the same step: at 1000 ms the curtains are still moving, at
            // 1790 ms they have met.
            QTimer::singleShot(1790, [&] { shoot(QStringLiteral("3-curtains-closed")); });
            break;
        case Step::curtainsOpen:
            QTimer::singleShot(350, [&] { shoot(QStringLiteral("4-curtains-opening")); });
            break;
        case Step::spotlightMove:
            QTimer::singleShot(700, [&] { shoot(QStringLiteral("5-spotlight")); });
            break;
        case Step::finished:
            // The quit sits inside the timer, after the last picture; quitting directly on the
            // step would end the event loop before that picture is taken.
            QTimer::singleShot(200, [&] {
                shoot(QStringLiteral("6-finished"));
                app.quit();
            });
            break;
        default:
            break;
        }
    });
    // Started after stepChanged is connected, so that the first step is not missed.
    controller.play(
        [] {
            auto* content = new QWidget;
            // A plain child widget does not paint its palette's window colour unless it is told to
            // fill its background.
            content->setAutoFillBackground(true);
            QPalette palette = content->palette();
            palette.setColor(QPalette::Window, QColor(48, 28, 60));
            content->setPalette(palette);
            auto* layout = new QVBoxLayout(content);
            auto* label = new QLabel(QStringLiteral("Every great talk\nstarts backstage"));
            QFont font = label->font();
            font.setPixelSize(34);
            font.setBold(true);
            label->setFont(font);
            label->setStyleSheet(QStringLiteral("color: white;"));
            layout->addWidget(label, 0, Qt::AlignCenter);
            return content;
        },
        [] {});
    return app.exec();
}
