#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ovrin {

// The application's one popover: a frameless window anchored to its button, a rounded panel
// without an arrow, which keeps to the button when its window moves or the button shifts. It
// closes on a click outside it (a click on its anchor closes it and is consumed, so the anchor
// does not open it again), on Escape, by close(), when its anchor's window hides or closes and
// when the application becomes inactive. Windows opened from it (the colour dialog) keep it
// open. Open and closed are reported through one callback, which the window's sheet manager
// hooks into. Not a Qt::Popup: a popup closes as soon as a dialog opens from it.
class Popover : public QWidget {
    Q_OBJECT

public:
    explicit Popover(QWidget* anchor);
    ~Popover() override;

    // The content is shown inside the panel; the popover takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    QWidget* anchor() const { return m_anchor; }

    // Shows the popover beside its anchor, inside the anchor's screen.
    void open();
    bool isOpen() const { return m_open; }
    // Called with true when it opens and false when it closes, once each time.
    void setOpenChanged(std::function<void(bool)> callback) { m_openChanged = std::move(callback); }

    static constexpr int gap = 6;
    static constexpr double cornerRadius = 12;
    // Room for the shadow around the panel; none where windows cannot be see-through.
    int shadowMargin() const { return m_shadowMargin; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // Where a panel of that size stands: below its anchor and centred on it, inside the screen.
    QPoint positionFor(QSize size) const;
    void setOpen(bool open);
    bool belongsToPopover(QWidget* widget) const;

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_anchorWindow;
    QWidget* m_content = nullptr;
    bool m_open = false;
    int m_shadowMargin = 0;
    std::function<void(bool)> m_openChanged;
};

} // namespace ovrin
