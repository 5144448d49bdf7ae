#include "platform/Prompter.h"

#include "platform/ErrorBoundary.h"
#include "platform/Text.h"

#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QWindow>

#include <qcorosignal.h>

#include <utility>

namespace ovrin {

namespace {

QMessageBox::Icon iconFor(Alert::Style style)
{
    switch (style) {
    case Alert::Style::warning:
        return QMessageBox::Warning;
    case Alert::Style::critical:
        return QMessageBox::Critical;
    case Alert::Style::informational:
        break;
    }
    return QMessageBox::Information;
}

// The answer of one box, given once: the chosen button's index when the box finishes, or its
// cancel answer when it finishes without a choice or goes away first (its window closed under
// it).
class Answer : public QObject {
    Q_OBJECT
public:
    Answer(QMessageBox* box, QList<QAbstractButton*> buttons, int cancel)
    {
        connect(box, &QMessageBox::finished, this, [this, box, buttons, cancel] {
            const int chosen = int(buttons.indexOf(box->clickedButton()));
            give(chosen < 0 ? cancel : chosen);
            box->deleteLater();
        });
        connect(box, &QObject::destroyed, this, [this, cancel] { give(cancel); });
    }

Q_SIGNALS:
    void given(int index);

private:
    void give(int index)
    {
        if (std::exchange(m_given, true))
            return;
        Q_EMIT given(index);
    }

    bool m_given = false;
};

// The boxes open now.
QList<QPointer<QMessageBox>>& openBoxes()
{
    static QList<QPointer<QMessageBox>> boxes;
    return boxes;
}

// The box holding the whole application while it is up; `released` once, when it is answered
// or goes away.
class Hold : public QObject {
    Q_OBJECT
public:
    static Hold& shared()
    {
        static Hold hold;
        return hold;
    }

    bool isHeld() const { return m_held; }

    void take(QMessageBox* box)
    {
        m_held = true;
        connect(box, &QDialog::finished, this, &Hold::release, Qt::UniqueConnection);
        connect(box, &QObject::destroyed, this, &Hold::release, Qt::UniqueConnection);
    }

Q_SIGNALS:
    void released();

private:
    void release()
    {
        if (!std::exchange(m_held, false))
            return;
        Q_EMIT released();
    }

    bool m_held = false;
};

// The most characters of a text an alert lays out: a long text costs its layout, whatever the
// screen then shows of it.
constexpr qsizetype kLongestAlertText = 2000;

// The text with a place to break (an invisible zero-width space) in every run of characters that
// the text gives no place to break and that is wider than `width` in `metrics`, at the last whole
// character that fits: a label wraps a text only where it may break, and would show a longer run
// cut off at its edge.
QString breakable(const QString& text, const QFontMetrics& metrics, int width)
{
    QString result;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = lines.toNextBoundary(); end > 0; start = end, end = lines.toNextBoundary()) {
        const QString run = text.mid(start, end - start);
        if (metrics.horizontalAdvance(run) <= width) {
            result += run;
            continue;
        }
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
        qsizetype pieceStart = 0;
        for (qsizetype last = 0, next = characters.toNextBoundary(); next > 0;
             last = next, next = characters.toNextBoundary()) {
            if (last > pieceStart && metrics.horizontalAdvance(run.mid(pieceStart, next - pieceStart)) > width) {
                result += run.mid(pieceStart, last - pieceStart) + QChar(0x200B);
                pieceStart = last;
            }
        }
        result += run.mid(pieceStart);
    }
    return result;
}

// Names the box after its message as shown, so a screen reader tells the alert by its heading and
// not by the application's name in its title; without the places to break put into long runs.
void nameAfterMessage(QMessageBox* box)
{
    box->setAccessibleName(box->text().remove(QChar(0x200B)).simplified());
}

// Fits a message box into the screen it is shown on, as it is shown: QMessageBox sizes itself for
// its texts then, only as wide as the screen allows but as tall as they need.
class ScreenFit : public QObject {
public:
    ScreenFit(QMessageBox* box, QString message, QString informativeText)
        : QObject(box), m_box(box), m_message(std::move(message)), m_informativeText(std::move(informativeText))
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Seen before the box's own show event, which sizes and places it: the box is visible by
        // then, so it sizes itself at once for the texts it is given here, and is placed for the
        // size they leave.
        if (watched == m_box && event->type() == QEvent::Show && !event->spontaneous())
            fit();
        // Once it is sized and placed: on a screen narrower than it likes, QMessageBox takes the
        // screen's whole width, leaving no room for the window's frame.
        if (watched == m_box && event->type() == QEvent::ShowToParent)
            keepInside();
        return false;
    }

private:
    void fit()
    {
        const QScreen* screen = m_box->screen();
        if (!screen)
            return;
        // The window manager's title bar and frame, which the box does not know before it is
        // framed, with as much again to spare.
        const int frame = 2 * m_box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_box);
        const int room = screen->availableGeometry().height() - frame;
        // QMessageBox gives itself a fixed size on each change of a text while it is visible.
        const auto fits = [&] { return m_box->minimumHeight() <= room; };
        m_box->setInformativeText(m_box->informativeText());
        if (fits())
            return;
        if (!m_informativeText.isEmpty())
            shorten(m_informativeText, [this](const QString& text) { m_box->setInformativeText(text); }, fits);
        if (!fits()) {
            shorten(m_message, [this](const QString& text) { m_box->setText(text); }, fits);
            nameAfterMessage(m_box);
        }
    }

    // Narrows the box to the screen's width, frame and all, and moves it wholly onto the screen.
    void keepInside()
    {
        const QScreen* screen = m_box->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QRect framed = m_box->frameGeometry();
        const int frameWidth = framed.width() - m_box->width();
        const int frameHeight = framed.height() - m_box->height();
        if (framed.width() > area.width()) {
            const int width = area.width() - frameWidth;
            QLayout* layout = m_box->layout();
            const int height =
                layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : m_box->height();
            m_box->setFixedSize(width, qMin(height, area.height() - frameHeight));
        }
        const QSize size = m_box->frameGeometry().size();
        const int x = qBound(area.left(), framed.left(), qMax(area.left(), area.right() + 1 - size.width()));
        const int y = qBound(area.top(), framed.top(), qMax(area.top(), area.bottom() + 1 - size.height()));
        if (x != framed.left() || y != framed.top())
            m_box->move(x, y);
    }

    // Sets the longest opening of `text` that fits, down to none but the ellipsis.
    template <typename Set, typename Fits>
    static void shorten(const QString& text, Set set, Fits fits)
    {
        qsizetype fitting = 0;
        qsizetype tooLong = text::graphemeCount(text::elided(text, kLongestAlertText));
        while (tooLong - fitting > 1) {
            const qsizetype middle = fitting + (tooLong - fitting) / 2;
            set(text::elided(text, middle));
            (fits() ? fitting : tooLong) = middle;
        }
        set(text::elided(text, fitting));
    }

    QMessageBox* m_box;
    QString m_message;
    QString m_informativeText;
};

// Set on a window no alert sits above.
constexpr char keepsAlertsOff[] = "ovrinKeepsAlertsOff";

// The widget's window while it is shown and not minimised.
QWidget* shownWindow(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    return window && window->isVisible() && !window->isMinimized() ? window : nullptr;
}

// The window of the application the person used last: the active one, or the one that was
// active before the application lost the keys (to another program, or to a window just closed).
QPointer<QWidget>& lastUsedWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Follows the active window from the application's start: an alert raised on its own, at a
// moment no window of the application is active, still knows where the person works.
void followActiveWindow()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // An alert is never where the next alert goes: the window under it is. Nor is what the
    // audience sees: the window the person used before it is.
    const auto used = [](QWidget* window) {
        if (window && !qobject_cast<QMessageBox*>(window) && window->windowType() != Qt::ToolTip
            && !window->property(keepsAlertsOff).toBool())
            lastUsedWindow() = window;
    };
    QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [used](QWindow* focused) {
        if (!focused)
            return;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == focused)
                return used(widget);
    });
    QObject::connect(app, &QApplication::focusChanged, app, [used](QWidget*, QWidget* now) {
        if (now)
            used(now->window());
    });
}
Q_COREAPP_STARTUP_FUNCTION(followActiveWindow)

// A window a box may sit above: a shown window or dialog of the application, not a box itself,
// nor one the audience sees.
bool mayHoldBox(QWidget* widget)
{
    if (!widget || shownWindow(widget) != widget || qobject_cast<QMessageBox*>(widget)
        || widget->property(keepsAlertsOff).toBool())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// Where a box about no particular window sits: above the active window, else above the window
// the person used last, else above a shown window of the application; never `besides`. A box
// without a parent hangs from the window system's hidden leader window, so a click on any window
// puts it behind while typing goes on.
QWidget* parentWithout(const QWidget* besides = nullptr)
{
    QWidget* active = shownWindow(QApplication::activeWindow());
    // The active window is a box's own while another box is up: the window under that box.
    if (qobject_cast<QMessageBox*>(active))
        active = shownWindow(active->parentWidget());
    for (QWidget* window : {active, shownWindow(lastUsedWindow().data())})
        if (window != besides && mayHoldBox(window))
            return window;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != besides && mayHoldBox(widget))
            return widget;
    return nullptr;
}

// Keeps a box above a shown window: where the window it sits above is hidden under it (the
// launcher closed as the document it opened comes up), it moves above the window the person uses
// now, and takes the keys there, rather than staying with a window nobody sees. A box raised
// before the application shows any window (a failure at the start) holds the whole application,
// and stands in front of every window that comes to the front after it (the welcome, the
// launcher, the documents the start opens, in whatever order they come) until it is answered: it
// moves above each as it shows or takes the keys.
class StayAboveShown : public QObject {
public:
    StayAboveShown(QMessageBox* box) : QObject(box), m_box(box), m_atStart(!box->parentWidget())
    {
        watch(box->parentWidget());
        if (!m_atStart)
            return;
        QCoreApplication::instance()->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (focused && widget->windowHandle() == focused)
                    comesToFront(widget);
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_watched && event->type() == QEvent::Hide && m_box->isVisible()) {
            // Once the hide is done: the window that takes over is known then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (QWidget* old = m_box->parentWidget(); !shownWindow(old))
                        moveAbove(parentWithout(old));
                },
                Qt::QueuedConnection);
        }
        // A window shown behind the others (a presentation the start opens behind the welcome)
        // does not come to the front.
        if (m_atStart && event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && !window->testAttribute(Qt::WA_ShowWithoutActivating))
                comesToFront(window);
        }
        return false;
    }

private:
    void watch(QWidget* window)
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window;
        if (window)
            window->installEventFilter(this);
    }

    void comesToFront(QWidget* window)
    {
        if (window == m_box || !m_box->isVisible() || qobject_cast<QMessageBox*>(window))
            return;
        // Once it is shown or activated, the box goes above the window that came to the front
        // last by then.
        m_front = window;
        QMetaObject::invokeMethod(this, [this] { moveAbove(m_front); }, Qt::QueuedConnection);
    }

    void moveAbove(QWidget* now)
    {
        // What the audience sees never holds the box: it stays above the window it is over, and
        // takes the keys back there.
        const bool keptOff = now && now->property(keepsAlertsOff).toBool();
        if (!m_box->isVisible() || (!keptOff && !mayHoldBox(now)))
            return;
        // Above the window already, the box takes the keys back from it.
        if (!keptOff && now != m_box->parentWidget()) {
            const Qt::WindowModality modality = m_box->windowModality();
            m_box->setParent(now, m_box->windowFlags());
            m_box->setWindowModality(modality);
            watch(now);
            m_box->show();
        }
        m_box->raise();
        m_box->activateWindow();
    }

    QMessageBox* m_box;
    // Raised before any window showed.
    const bool m_atStart;
    QPointer<QWidget> m_watched;
    QPointer<QWidget> m_front;
};

} // namespace

void keepOnScreen(QMessageBox* box)
{
    // No run of the text wider than half the screen, the most a box gives its text on a wide one.
    const QScreen* screen = box->screen();
    const int width = screen ? qMin(screen->availableGeometry().width() / 2, 500) : 400;
    const QFontMetrics metrics(box->font());
    const QString message = breakable(text::elided(box->text(), kLongestAlertText), metrics, width);
    const QString informativeText = breakable(text::elided(box->informativeText(), kLongestAlertText), metrics, width);
    box->setText(message);
    box->setInformativeText(informativeText);
    nameAfterMessage(box);
    new ScreenFit(box, message, informativeText);
}

void keepAlertsOff(QWidget* window)
{
    window->setProperty(keepsAlertsOff, true);
}

void alertOnItsOwn(const QString& text)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = text;
    // Nobody awaits the answer: the box is the whole of it.
    ErrorBoundary::spawn(QCoreApplication::instance(), QStringLiteral("Showing an alert"), [alert]() -> QCoro::Task<> {
        QCoro::Task<int> asking = Prompter::shared().ask(alert);
        co_await std::move(asking);
    });
}

Prompter& Prompter::shared()
{
    return SharedInstance<Prompter>::get([] { return new Prompter; });
}

QCoro::Task<int> Prompter::ask(Alert alert)
{
    const bool hasCause = !alert.cause.isNull();
    // One question has the keys: while one holds the application, the others wait for its answer.
    while (Hold::shared().isHeld())
        co_await qCoro(&Hold::shared(), &Hold::released);
    if (alert.buttons.isEmpty())
        alert.buttons = {QStringLiteral("OK")};
    // Its cause went while it waited: there is nothing left to ask.
    if (hasCause && !alert.cause)
        co_return alert.buttons.size() == 1 ? 0 : alert.cancelButton;
    if (alert.holdsApplication) {
        // The questions open now would be left under this one, neither taking the keys: each
        // finishes without a choice, answered by its cancel button (a close would be refused by
        // a box that has none).
        const QList<QPointer<QMessageBox>> open = openBoxes();
        for (const QPointer<QMessageBox>& other : open)
            if (other)
                other->done(QDialog::Rejected);
    }
    QWidget* about = shownWindow(alert.window.data());
    // Never over what the audience sees: above the window the person works in instead.
    if (about && about->property(keepsAlertsOff).toBool())
        about = nullptr;
    QWidget* parent = about ? about : parentWithout();
    // The window it is about comes forward, so the question is seen where the person looks.
    if (about)
        about->raise();
    // Texts cut before the box lays them out.
    auto* box = new QMessageBox(iconFor(alert.style), QApplication::applicationName(),
                                text::elided(alert.message, kLongestAlertText), QMessageBox::NoButton, parent);
    box->setInformativeText(text::elided(alert.informativeText, kLongestAlertText));
    keepOnScreen(box);
    if (!alert.detailedText.isEmpty())
        box->setDetailedText(alert.detailedText);
    QList<QAbstractButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.append(box->addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
    box->setDefaultButton(
        qobject_cast<QPushButton*>(buttons.value(alert.defaultButton, buttons.first())));
    // A lone OK is its own cancel; else only the button named for it.
    const int cancel = buttons.size() == 1 ? 0 : alert.cancelButton;
    if (QAbstractButton* escape = buttons.value(cancel))
        box->setEscapeButton(escape);
    Answer answer(box, buttons, buttons.value(cancel) ? cancel : Alert::dismissed);
    if (alert.cause)
        QObject::connect(alert.cause, &QObject::destroyed, box, [box] { box->done(QDialog::Rejected); });
    if (alert.holdsApplication) {
        Hold::shared().take(box);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    } else if (!parent) {
        // Raised before any window of the application shows (at the start): whatever window the
        // start shows next, the box keeps the keys until it is answered.
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    } else {
        box->open();
    }
    openBoxes().removeAll(nullptr);
    openBoxes().append(box);
    if (!about)
        new StayAboveShown(box);
    // The question stands in front and takes the keys, also when its window was not the active
    // one (an alert the program raises on its own, not in answer to a click).
    box->raise();
    box->activateWindow();
    const int index = co_await qCoro(&answer, &Answer::given);
    co_return index;
}

} // namespace ovrin

#include "Prompter.moc"
