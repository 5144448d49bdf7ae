/*
 * Gives a journey a private X display, and plays the user's hands and eyes on it by running
 * command line tools. The constructor starts the X server and puts its number in DISPLAY, which
 * programs started afterwards inherit, so a Desktop has to exist before anything meant to appear
 * on it. Input and queries then go one at a time through run(), which waits for each tool and
 * hands back its text; a tool that fails shows up as empty text, which the queries turn into empty
 * results. A drag made in parts shares the remembered pointer position, so pressAndLift comes
 * before moveInSteps, and release comes last.
 */
#include "Desktop.h"

#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace ovrin::journeys {

// Runs a nested event loop until the timer quits it, so slots and timers of this process can fire
// in the middle of a caller's wait. The polling loops below rely on this to see QProcess states
// change.
void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

BusyMachine::BusyMachine()
{
    // sysconf gives -1 when the number of cores is not known; the lower bound of 1 still starts
    // one spinning shell then.
    for (long core = 0, cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)); core < cores; ++core) {
        auto spinning = std::make_unique<QProcess>();
        spinning->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        m_spinning.push_back(std::move(spinning));
    }
}

BusyMachine::~BusyMachine()
{
    // All are killed before the first wait, so they end side by side and the waits do not add up.
    // The shell loop never ends by itself.
    for (const auto& spinning : m_spinning)
        spinning->kill();
    for (const auto& spinning : m_spinning)
        spinning->waitForFinished(5000);
}

// The time is first stretched by patient(), unlike idle(), which takes its milliseconds literally.
void pause(int milliseconds)
{
    idle(patient(milliseconds));
}

// A failure does not throw: it leaves its text in m_error and returns early, so error() is to be
// read before the desktop is used. DISPLAY belongs to the whole process, so a second Desktop made
// here redirects the tools of the first one too.
Desktop::Desktop(const QString& workFolder, const QString& shots, QSize screen, bool windowManager)
    : m_work(workFolder)
    , m_shots(shots)
    , m_screen(screen)
    , m_windowManager(windowManager)
{
    // Xvfb picks a free display number and writes it to a pipe of this start's own: a file an
    // earlier server wrote to can still hold that server's number, which by then may be another
    // journey's.
    int ends[2];
    // Close-on-exec keeps both ends out of other programs this process starts. A stray copy of the
    // write end would keep the pipe open after the server's death, and the read loop would not see
    // its end.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for the display number");
        return;
    }
    const int writeEnd = ends[1];
    auto server = std::make_unique<QProcess>();
    server->setProgram(QStringLiteral("Xvfb"));
    server->setArguments({QStringLiteral("-displayfd"), QString::number(writeEnd), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // Only the server keeps the write end open across its exec.
    server->setChildProcessModifier([writeEnd] { ::fcntl(writeEnd, F_SETFD, 0); });
    server->setStandardOutputFile(QProcess::nullDevice());
    server->setStandardErrorFile(QProcess::nullDevice());
    // The child has its own copy of the write end once start() returns, so this process closes its
    // copy straight after. From then on an end of file on the pipe means the server has let go of
    // it.
    server->start();
    ::close(writeEnd);
    // Stored before it is known whether the server came up, so the destructor also ends one that
    // never reported its number.
    m_processes.push_back(std::move(server));
    // Read until the line ends, or the server ends without writing one.
    const int readEnd = ends[0];
    ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
    QByteArray written;
    bool ended = false;
    for (Deadline deadline(20000); !deadline.hasExpired() && !ended && !written.contains('\n'); idle(50)) {
        char buffer[64];
        ssize_t count;
        while ((count = ::read(readEnd, buffer, sizeof buffer)) > 0)
            written.append(buffer, count);
        // A read gives 0 once the write end is closed everywhere, and -1 while the pipe is merely
        // empty. Only the first ends the wait early.
        ended = count == 0;
    }
    ::close(readEnd);
    // A number without its line end counts as none: "1" could be the first half of "12". A full
    // "99\n" gives "99", and DISPLAY becomes ":99".
    const QString display = written.contains('\n') ? QString::fromLatin1(written).section(QLatin1Char('\n'), 0, 0).trimmed()
                                                    : QString();
    if (display.isEmpty()) {
        m_error = QStringLiteral("Xvfb did not start");
        return;
    }
    qputenv("DISPLAY", QByteArray(":") + display.toLatin1());
    if (!windowManager)
        return;

    // The window manager has taken over once it names itself on the root window. On a loaded
    // machine it can take long, and one that ends before taking over is started again.
    const QString managerLog = m_work + QStringLiteral("/openbox.log");
    // A plain pointer to the latest start. m_processes owns the object, and growing that vector
    // moves the unique_ptrs but not the QProcess they point to.
    QProcess* manager = nullptr;
    int starts = 0;
    for (Deadline deadline(90000); !deadline.hasExpired(); idle(50)) {
        // The first pass starts the manager; later passes start it again only if it has ended, up
        // to 3 starts in all. After the third the loop goes on polling until the deadline.
        if (!manager || (manager->state() == QProcess::NotRunning && starts < 3)) {
            auto started = std::make_unique<QProcess>();
            started->setProgram(QStringLiteral("openbox"));
            started->setArguments({QStringLiteral("--sm-disable")});
            // Appending keeps the output of earlier starts, which the error text below quotes.
            started->setStandardOutputFile(managerLog, QIODevice::Append);
            started->setStandardErrorFile(managerLog, QIODevice::Append);
            started->start();
            manager = started.get();
            m_processes.push_back(std::move(started));
            ++starts;
        }
        // xprop prints "window id" only when the property is set; otherwise it says that there is
        // none.
        if (run({QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id")))
            return;
    }
    QFile log(managerLog);
    m_error = QStringLiteral("the window manager did not start (%1 starts): %2")
                  .arg(starts)
                  .arg(log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QStringLiteral("no log"));
}

Desktop::~Desktop()
{
    // Last started, first ended: panels and the window manager go while their X server still runs.
    // Each gets 5 seconds to end politely before it is killed.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(5000))
            (*it)->kill();
        (*it)->waitForFinished(5000);
    }
}

QRect Desktop::reservePanel(Edge edge, int thickness)
{
    // The panel is shown as an ordinary window first, because its id can be found only by the
    // title of a visible window. It is then hidden, given its dock type and strut, and shown
    // again.
    const bool bottom = edge == Edge::bottom;
    // For a 1280 x 800 screen and a thickness of 40, the bottom strip is 1280 x 40 at (0, 760).
    // Its strut runs from 0 to 1279, both included, and the area left over is 1280 x 760 at (0,
    // 0).
    const QRect strip = bottom ? QRect(0, m_screen.height() - thickness, m_screen.width(), thickness)
                               : QRect(0, 0, thickness, m_screen.height());
    // Any small X client serves as the panel's window: xmessage comes with the X utilities.
    const QString title = QStringLiteral("Panel");
    auto panel = std::make_unique<QProcess>();
    panel->setProgram(QStringLiteral("xmessage"));
    panel->setArguments({QStringLiteral("-title"), title, QStringLiteral("-buttons"), QString(), QStringLiteral("-bg"),
                         QStringLiteral("#303030"), QStringLiteral("-geometry"),
                         QStringLiteral("%1x%2+%3+%4").arg(strip.width()).arg(strip.height()).arg(strip.x()).arg(strip.y()),
                         QStringLiteral(" ")});
    panel->setStandardOutputFile(QProcess::nullDevice());
    panel->setStandardErrorFile(QProcess::nullDevice());
    panel->start();
    m_processes.push_back(std::move(panel));
    QString id;
    for (Deadline deadline(20000); (id = windowId(title)).isEmpty() && !deadline.hasExpired();)
        idle(50);
    if (id.isEmpty())
        return {};
    // The window manager reads a window's type as it maps it: the panel is mapped again as a dock.
    run({QStringLiteral("xdotool"), QStringLiteral("windowunmap"), QStringLiteral("--sync"), id});
    run({QStringLiteral("xprop"), QStringLiteral("-id"), id, QStringLiteral("-f"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
         QStringLiteral("32a"), QStringLiteral("-set"), QStringLiteral("_NET_WM_WINDOW_TYPE"),
         QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")});
    // Left, right, top and bottom widths, then where each side's strip starts and ends along it.
    const QString strut = bottom ? QStringLiteral("0,0,0,%1,0,0,0,0,0,0,0,%2").arg(thickness).arg(m_screen.width() - 1)
                                 : QStringLiteral("%1,0,0,0,0,%2,0,0,0,0,0,0").arg(thickness).arg(m_screen.height() - 1);
    run({QStringLiteral("xprop"), QStringLiteral("-id"), id, QStringLiteral("-f"), QStringLiteral("_NET_WM_STRUT_PARTIAL"),
         QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_WM_STRUT_PARTIAL"), strut});
    run({QStringLiteral("xdotool"), QStringLiteral("windowmap"), QStringLiteral("--sync"), id});
    // The place is set once more after mapping, so the strip does not depend on where the window
    // manager puts a newly mapped window.
    run({QStringLiteral("xdotool"), QStringLiteral("windowmove"), id, QString::number(strip.x()), QString::number(strip.y())});
    const QRect wanted = bottom ? QRect(0, 0, m_screen.width(), m_screen.height() - thickness)
                                : QRect(thickness, 0, m_screen.width() - thickness, m_screen.height());
    // The comparison is exact and counts this strip alone, so a panel already reserved on another
    // edge would keep it from matching and the result would be empty.
    for (Deadline deadline(20000); !deadline.hasExpired(); idle(50))
        if (availableArea() == wanted)
            return wanted;
    return {};
}

QRect Desktop::availableArea() const
{
    // "_NET_WORKAREA(CARDINAL) = x, y, width, height, ..." for each desktop; the first is shown.
    const QRegularExpressionMatch area = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                                             .match(run({QStringLiteral("xprop"), QStringLiteral("-root"),
                                                         QStringLiteral("_NET_WORKAREA")}));
    if (!area.hasMatch())
        return {};
    return QRect(area.captured(1).toInt(), area.captured(2).toInt(), area.captured(3).toInt(), area.captured(4).toInt());
}

// The first argument is the program and the rest go to it as they are, with no shell to quote for.
// Exit status and error output are dropped. On a timeout the text read so far is returned, and the
// QProcess destructor kills the tool.
QString Desktop::run(const QStringList& arguments) const
{
    QProcess process;
    process.setProgram(arguments.constFirst());
    process.setArguments(arguments.mid(1));
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    process.waitForFinished(patient(30000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

void Desktop::key(const QString& keys)
{
    // Modifiers held down at that moment are lifted for the keystroke, so they do not mix into the
    // combination.
    run({QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

void Desktop::type(const QString& text)
{
    // The "--" ends the options, so a text that begins with a dash is typed and not read as a
    // switch.
    run({QStringLiteral("xdotool"), QStringLiteral("type"), QStringLiteral("--clearmodifiers"),
         QStringLiteral("--delay"), QStringLiteral("12"), QStringLiteral("--"), text});
}

void Desktop::usePointer(const char* what) const
{
    if (m_pointerForbidden)
        throw std::logic_error(std::string("a journey by the keys alone used the mouse: ") + what);
}

// click, drag, wheel and doubleClick all begin here, so this one check covers them before any
// button goes down. The position is not kept in m_pointer, which belongs to the drags made in
// parts.
void Desktop::moveMouse(QPoint to)
{
    usePointer("a move");
    run({QStringLiteral("xdotool"), QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

void Desktop::click(QPoint at)
{
    moveMouse(at);
    run({QStringLiteral("xdotool"), QStringLiteral("click"), QStringLiteral("1")});
}

void Desktop::drag(QPoint from, QPoint to)
{
    moveMouse(from);
    run({QStringLiteral("xdotool"), QStringLiteral("mousedown"), QStringLiteral("1")});
    // Through a point on the way, so the window manager sees the button held while moving.
    moveMouse((from + to) / 2);
    moveMouse(to);
    run({QStringLiteral("xdotool"), QStringLiteral("mouseup"), QStringLiteral("1")});
}

void Desktop::pressAndLift(QPoint at, QPoint towards)
{
    usePointer("a press");
    QStringList steps{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    // Past the distance that starts a drag, a few pixels at a time.
    const QPointF way = towards - at;
    // The lower bound of 1 avoids a division by zero when both points are the same; the pointer
    // then stays where it is.
    const qreal length = std::max<qreal>(1, std::hypot(way.x(), way.y()));
    // At most 24 pixels, and never more than half the way, so a short drag does not overshoot: a
    // target 20 pixels off gives a lift of 10.
    const qreal lift = std::min<qreal>(24, length / 2);
    // From (100, 100) towards (300, 100) the lift is 24, and the four moves go to x = 106, 112,
    // 118 and 124.
    for (int i = 1; i <= 4; ++i) {
        const QPointF step = QPointF(at) + way / length * (lift * i / 4);
        steps << QStringLiteral("mousemove") << QString::number(qRound(step.x())) << QString::number(qRound(step.y()))
              << QStringLiteral("sleep") << QStringLiteral("0.05");
    }
    run(QStringList{QStringLiteral("xdotool")} + steps);
    // The same point as the fourth move, kept as the start for moveInSteps. The button is still
    // down here.
    m_pointer = (QPointF(at) + way / length * lift).toPoint();
}

// Starts from m_pointer, so it continues a pressAndLift or an earlier moveInSteps; a plain
// moveMouse in between would go unnoticed.
void Desktop::moveInSteps(QPoint to, int steps, int pause)
{
    usePointer("a move");
    // One xdotool run, so the steps keep their pace whatever this process does meanwhile; the
    // drag's own loop reads each move.
    QStringList arguments;
    const QPointF from = m_pointer;
    for (int i = 1; i <= steps; ++i) {
        // The fraction reaches exactly 1 on the last step, so rounding does not add up and the
        // pointer ends on the target. 120 pixels in 12 steps are moves of 10 each.
        const QPointF step = from + (QPointF(to) - from) * (double(i) / steps);
        arguments << QStringLiteral("mousemove") << QString::number(qRound(step.x())) << QString::number(qRound(step.y()))
                  << QStringLiteral("sleep") << QString::number(pause / 1000.0);
    }
    run(QStringList{QStringLiteral("xdotool")} + arguments);
    m_pointer = to;
}

void Desktop::release()
{
    usePointer("a release");
    run({QStringLiteral("xdotool"), QStringLiteral("mouseup"), QStringLiteral("1")});
}

void Desktop::wheel(QPoint at, bool down)
{
    moveMouse(at);
    // X reports the wheel as buttons: 4 is a notch up, 5 a notch down.
    run({QStringLiteral("xdotool"), QStringLiteral("click"), down ? QStringLiteral("5") : QStringLiteral("4")});
}

void Desktop::doubleClick(QPoint at)
{
    // All the button events go in one xdotool run, so the start-up time of separate processes
    // cannot stretch the gap. The two presses lie about 0.28 seconds apart.
    moveMouse(at);
    // At a person's pace: the first press held a moment, the second soon after, within the
    // desktop's double-click interval.
    run(QStringLiteral("xdotool mousedown 1 sleep 0.2 mouseup 1 sleep 0.08 mousedown 1 sleep 0.05 mouseup 1").split(QLatin1Char(' ')));
}

QStringList Desktop::windowTitles() const
{
    QStringList titles;
    const QStringList ids = run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral(".")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        // A window can close between the search and this call; its title then comes back empty and
        // is skipped. Windows sharing a title appear once, so the length of the list is not a
        // count of windows.
        const QString title = run({QStringLiteral("xdotool"), QStringLiteral("getwindowname"), id}).trimmed();
        if (!title.isEmpty() && !titles.contains(title))
            titles.append(title);
    }
    return titles;
}

QString Desktop::activeWindowTitle() const
{
    // Without a window manager no one names the active window: the one with the X input focus is.
    if (!m_windowManager)
        return run({QStringLiteral("xdotool"), QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")}).trimmed();
    return run({QStringLiteral("xdotool"), QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}).trimmed();
}

QList<Desktop::Stacked> Desktop::stackedWindows() const
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400006, 0x1c00003"
    const QString list = run({QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<Stacked> stacked;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    // Matching starts after the '#', and a missing property has none, so the list is then empty.
    for (QRegularExpressionMatchIterator it = id.globalMatch(list.section(QLatin1Char('#'), 1)); it.hasNext();) {
        const QString window = it.next().captured();
        // Leaves out windows that are listed but not mapped, such as minimised ones.
        if (!run({QStringLiteral("xwininfo"), QStringLiteral("-id"), window}).contains(QStringLiteral("IsViewable")))
            continue;
        const QString type = run({QStringLiteral("xprop"), QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
        stacked.append({window, run({QStringLiteral("xdotool"), QStringLiteral("getwindowname"), window}).trimmed(),
                        type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"))});
    }
    return stacked;
}

QString Desktop::activeWindowId() const
{
    const QString decimal = run({QStringLiteral("xdotool"), QStringLiteral("getactivewindow")}).trimmed();
    bool number = false;
    const qulonglong id = decimal.toULongLong(&number);
    // xdotool prints decimal ids while xprop prints hexadecimal ones, so the id is converted to
    // compare equal with Stacked::id: 4194310 becomes "0x400006".
    return number ? QStringLiteral("0x") + QString::number(id, 16) : QString();
}

void Desktop::activateWindow(const QString& title)
{
    // A title that matches no visible window makes this a silent no-op.
    const QString id = windowId(title);
    if (!id.isEmpty())
        run({QStringLiteral("xdotool"), QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
}

QString Desktop::windowId(const QString& title) const
{
    // xdotool searches by regular expression. Escaping and anchoring make the match exact, so
    // "Ship It" does not find "Ship It 2". When several windows share the title, the first one
    // listed is taken.
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                pattern})
        .section(QLatin1Char('\n'), 0, 0);
}

QRect Desktop::windowGeometry(const QString& title) const
{
    const QString id = windowId(title);
    return id.isEmpty() ? QRect() : geometryOf(id);
}

QRect Desktop::geometryOf(const QString& id) const
{
    const QString info = run({QStringLiteral("xwininfo"), QStringLiteral("-id"), id});
    // A label that is not found reads as 0, so a window that has gone gives an empty rectangle.
    // The match is case-sensitive, which keeps "Width" from matching the "Border width" line, and
    // the sign is allowed for windows partly off the screen.
    auto number = [&info](const char* label) {
        const QRegularExpression line(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

QRect Desktop::windowFrame(const QString& title) const
{
    const QString id = windowId(title);
    return id.isEmpty() ? QRect() : frameOf(id);
}

QRect Desktop::activeWindowFrame() const
{
    const QString id = run({QStringLiteral("xdotool"), QStringLiteral("getactivewindow")}).trimmed();
    return id.isEmpty() ? QRect() : frameOf(id);
}

QRect Desktop::frameOf(const QString& id) const
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom", set once the window is framed.
    const QRegularExpressionMatch extents =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(run({QStringLiteral("xprop"), QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (!extents.hasMatch())
        return {};
    // The property's order is left, right, top, bottom, but adjusted() takes left, top, right,
    // bottom, hence captures 1, 3, 2, 4. An 800 x 600 client at (100, 120) with extents 1, 1, 20,
    // 5 gives a frame of 802 x 625 at (99, 100).
    return geometryOf(id).adjusted(-extents.captured(1).toInt(), -extents.captured(3).toInt(), extents.captured(2).toInt(),
                  extents.captured(4).toInt());
}

// The path is returned whether or not the picture could be written, and a name used twice points
// to the same file.
QString Desktop::screenshot(const QString& name) const
{
    QDir().mkpath(m_shots);
    const QString path = m_shots + QLatin1Char('/') + name + QStringLiteral(".png");
    run({QStringLiteral("import"), QStringLiteral("-window"), QStringLiteral("root"), path});
    return path;
}

} // namespace ovrin::journeys

namespace ovrin::journeys {

QString Desktop::screenshot(const QString& name, const QRect& area) const
{
    QDir().mkpath(m_shots);
    const QString path = m_shots + QLatin1Char('/') + name + QStringLiteral(".png");
    run({QStringLiteral("import"), QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
         QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()), path});
    return path;
}

int Desktop::differingPixels(const QString& one, const QString& other)
{
    // ImageMagick prints the count of differing pixels on its standard error.
    QProcess process;
    // "null:" discards the difference picture, as just the count is wanted. The exit status is not
    // consulted, because compare also reports failure for pictures that merely differ.
    process.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), one, other, QStringLiteral("null:")});
    process.waitForFinished(patient(30000));
    bool number = false;
    // Read as a double because large counts can be printed like 1.04858e+06, which an integer
    // parse would reject. Only the first word is taken, as a second figure may follow it; an error
    // message does not parse and gives -1.
    const int count = QString::fromUtf8(process.readAllStandardError()).trimmed().section(QLatin1Char(' '), 0, 0).toDouble(&number);
    return number ? count : -1;
}

} // namespace ovrin::journeys
