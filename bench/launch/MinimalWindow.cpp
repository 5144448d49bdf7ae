// The yardstick of the cold-start benchmark: the least a Qt Widgets program does to show a
// window, printing one line once it is shown, as the application does.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <cstdio>

namespace {

class Window : public QMainWindow {
protected:
    void showEvent(QShowEvent* event) override
    {
        QMainWindow::showEvent(event);
        std::printf("window shown\n");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.resize(900, 600);
    window.show();
    return app.exec();
}
