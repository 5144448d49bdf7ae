#pragma once

#include <QMainWindow>

namespace ovrin {

class DocumentToOpen;

// The window of the "launcher" group: hosts the launcher's root view, keeps its frame in the
// defaults across launches, and reports launcher focus to the command coordinator when shown
// and on each activation, so the menus know the launcher is in front even before its content
// does. Closing it only hides it; it is shown again on request.
class LauncherWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 800;
    static constexpr int minimumHeight = 500;
    static constexpr int defaultWidth = 900;
    static constexpr int defaultHeight = 600;
    // The defaults key of the window's frame.
    static const QString frameKey;

    explicit LauncherWindow(DocumentToOpen& documentToOpen, QWidget* parent = nullptr);
    ~LauncherWindow() override;

    // Shows it (restoring the stored frame the first time) and brings it to the front.
    void bringToFront();
    // Stores the window's frame, as it closes and as the quit writes the settings.
    void saveFrame();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_frameRestored = false;
};

} // namespace ovrin
