#include "Journey.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <optional>
#include <utility>
#include <csignal>

#include <sys/resource.h>

namespace ovrin::journeys {

namespace {

// A top-level object is the window of that title (any when none is given); an edited
// document's window adds "*" to its title.
bool isWindow(const Accessible& top, const QString& title)
{
    return title.isEmpty() || top.name == title || top.name == title + QLatin1Char('*');
}

// Qt writes each message of the program, its own and Qt's, behind this mark (the journeys set
// QT_MESSAGE_PATTERN); any other line on its standard error was printed straight to the stream
// by a library or a program it ran (ALSA and OpenAL where the machine has no sound card).
const QString programMessageMark = QStringLiteral("[ovrin] ");

// Messages of the sound stack when the machine runs no sound server: the test machine has
// none, a person's desktop has one.
bool fromTheMissingSoundServer(const QString& line)
{
    return line.startsWith(QStringLiteral("PulseAudioService: pa_context_connect() failed"))
        || line.contains(QStringLiteral("\"Failed to connect: Connection refused\""));
}

// How many lines of what follows a crash report's first line (its stack, its summary) a
// failure shows.
constexpr int crashReportLines = 100;

QList<qint64> processesOf(const QString& program, const QString& session)
{
    QList<qint64> found;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    const QByteArray mark = "OVRIN_PRIVATE_SESSION=" + session.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != wanted)
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(mark))
            found.append(pid);
    }
    return found;
}

} // namespace

void Journey::SetUp()
{
    m_work = qEnvironmentVariable("OVRIN_PRIVATE_SESSION");
    ASSERT_FALSE(m_work.isEmpty()) << "journeys run inside tests/support/private-session.sh";
    m_ovrin = QStringLiteral(OVRIN_PROGRAM);
    QDir().mkpath(documents());

    QDir(shotsFolder()).removeRecursively();
    setAutosaveInterval(-1);
    moveToScreen(GetParam());
    ASSERT_TRUE(m_desktop->error().isEmpty()) << qPrintable(m_desktop->error());

    startBackend();
    ASSERT_FALSE(m_backendURL.isEmpty()) << "the backend stand-in did not start";

    // The accessibility bus runs before the program starts, as on a desktop with assistive
    // technologies; Qt then joins it.
    m_atspi = std::make_unique<AtSpi>();
    ASSERT_TRUE(m_atspi->isConnected()) << "no accessibility bus";
    m_atspi->setScale(m_screen.scale);

    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_MESSAGE_PATTERN", (programMessageMark + QStringLiteral("%{if-category}%{category}: %{endif}%{message}")).toUtf8());
    // The journeys read the road the program took, routine lines too.
    qputenv("QT_LOGGING_RULES", "ovrin.*.debug=true");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("OVRIN_BACKEND_URL", m_backendURL.toUtf8());
}

void Journey::TearDown()
{
    // The last screen is kept either way: a passing journey's is the road as a person saw it.
    if (m_desktop && m_desktop->error().isEmpty()) {
        const QString shot = m_desktop->screenshot(QStringLiteral("at-the-end"));
        if (HasFailure())
            std::printf("The screen at the end: %s\n", qPrintable(shot));
    }
    // A program that ended on a signal of its own crashed, whether or not it wrote why.
    for (const auto& program : m_programs)
        if ((program->state() == QProcess::NotRunning || program->waitForFinished(0))
            && program->exitStatus() == QProcess::CrashExit)
            ADD_FAILURE() << "Ovrin ended on signal " << program->exitCode();
    holdKeyring(false);
    endPrograms();
    for (const QString& line : warnings())
        if (!fromTheMissingSoundServer(line))
            ADD_FAILURE() << "Ovrin printed a warning: " << qPrintable(line);
    for (const QString& report : crashReports(lines(m_work + QStringLiteral("/ovrin.err"))))
        ADD_FAILURE() << "Ovrin broke:\n" << qPrintable(report);
    endBackend();
    for (const QString& report : crashReports(lines(m_work + QStringLiteral("/backend.err"))))
        ADD_FAILURE() << "The backend stand-in broke:\n" << qPrintable(report);
    m_atspi.reset();
    if (m_keylessBus) {
        QDBusConnection::disconnectFromBus(QStringLiteral("ovrin-journeys-keyless"));
        m_accessibilityBusAddress.reset();
        m_keylessBus->terminate();
        m_keylessBus->waitForFinished(5000);
    }
    m_desktop.reset();
}

QString Journey::shotsFolder() const
{
    // Screenshots outlive the private session when a folder for them is given; the test's
    // name ends in its screen's, so each screen has a folder of its own.
    return qEnvironmentVariable("OVRIN_JOURNEY_SHOTS", m_work + QStringLiteral("/shots")) + QLatin1Char('/')
        + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void Journey::moveToScreen(const Screen& screen)
{
    if (programRunning())
        fail(QStringLiteral("Ovrin to have quit before the move to another screen"));
    m_desktop.reset();
    m_screen = screen;
    m_desktop = std::make_unique<Desktop>(m_work, shotsFolder(), screen.size, screen.windowManager);
    if (!m_desktop->error().isEmpty())
        return;
    if (screen.scale == 1)
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", QByteArray::number(screen.scale, 'g', 4));
    if (m_atspi)
        m_atspi->setScale(screen.scale);
}

void Journey::moveToBareScreen()
{
    Screen bare = m_screen;
    bare.windowManager = false;
    moveToScreen(bare);
    if (!m_desktop->error().isEmpty())
        fail(QStringLiteral("a screen without a window manager, but: ") + m_desktop->error());
}

QString Journey::documents() const
{
    return m_work + QStringLiteral("/home/Documents");
}

QStringList Journey::lines(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void Journey::startBackend()
{
    // Its data folder is the user's (XDG_DATA_HOME of the private session); a later start
    // appends to the same log.
    const QString log = m_work + QStringLiteral("/backend.log");
    const QRegularExpression listening(QStringLiteral("\\[LocalBackend\\] Listening on (\\S+)"));
    const auto started = [&] { return lines(log).filter(listening).size(); };
    const qsizetype before = started();
    m_backend = std::make_unique<QProcess>();
    m_backend->setProgram(QStringLiteral(OVRIN_LOCALBACKEND));
    m_backend->setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    m_backend->setStandardOutputFile(log, QIODevice::Append);
    m_backend->setStandardErrorFile(m_work + QStringLiteral("/backend.err"), QIODevice::Append);
    m_backend->start();
    m_backendURL.clear();
    for (Deadline deadline(30000); started() == before && !deadline.hasExpired();)
        idle(50);
    const QStringList announced = lines(log).filter(listening);
    if (announced.size() > before)
        m_backendURL = listening.match(announced.last()).captured(1);
    qputenv("OVRIN_BACKEND_URL", m_backendURL.toUtf8());
}

void Journey::endBackend()
{
    if (!m_backend)
        return;
    holdBackend(false);
    m_backend->terminate();
    if (!m_backend->waitForFinished(5000))
        m_backend->kill();
    m_backend->waitForFinished(5000);
}

void Journey::restartBackend()
{
    if (programRunning())
        fail(QStringLiteral("Ovrin to have quit before the backend stand-in starts again"));
    endBackend();
    startBackend();
    if (m_backendURL.isEmpty())
        fail(QStringLiteral("the backend stand-in to start again"));
}

void Journey::holdBackend(bool held)
{
    if (m_backend && m_backend->processId() > 0)
        ::kill(pid_t(m_backend->processId()), held ? SIGSTOP : SIGCONT);
}

QStringList Journey::backendRequests() const
{
    QStringList requests;
    const QRegularExpression request(QStringLiteral("^\\[LocalBackend\\] ([A-Z]+ /\\S* \\d+)$"));
    for (const QString& line : lines(m_work + QStringLiteral("/backend.log")))
        if (const QRegularExpressionMatch match = request.match(line); match.hasMatch())
            requests.append(match.captured(1));
    return requests;
}

QString Journey::accessCodeFor(const QString& email)
{
    const QString prefix = QStringLiteral("[LocalBackend] Access code for %1: ").arg(email);
    QString code;
    waitUntil(
        [&] {
            for (const QString& line : lines(m_work + QStringLiteral("/backend.log")))
                if (line.startsWith(prefix))
                    code = line.mid(prefix.size()).trimmed();
            return !code.isEmpty();
        },
        QStringLiteral("an access code sent to %1").arg(email));
    return code;
}

void Journey::setAutosaveInterval(int seconds)
{
    QSettings settings(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Ovrin/defaults.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("app.ovrin.autosaveInterval"), seconds);
}

void Journey::signInEarlier(const QString& email, const QString& name)
{
    auto post = [this](const QString& path, const QJsonObject& body) {
        return readCommand({QStringLiteral("curl"), QStringLiteral("-sS"), QStringLiteral("-X"), QStringLiteral("POST"),
                            QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                            QStringLiteral("--data-binary"),
                            QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)),
                            m_backendURL + path});
    };
    post(QStringLiteral("/auth/request-code"), {{QStringLiteral("email"), email}});
    const QJsonObject verified = QJsonDocument::fromJson(
        post(QStringLiteral("/auth/verify"),
             {{QStringLiteral("email"), email},
              {QStringLiteral("code"), accessCodeFor(email)},
              {QStringLiteral("device_config"), QJsonObject{{QStringLiteral("platform"), QStringLiteral("linux")},
                                                            {QStringLiteral("form_factor"), QStringLiteral("desktop")},
                                                            {QStringLiteral("os_version"), QStringLiteral("12")},
                                                            {QStringLiteral("app_version"), QStringLiteral("0.1.0")}}}})
            .toUtf8()).object();
    const QString token = verified.value(QStringLiteral("token")).toString();
    const QString id = verified.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
    if (token.isEmpty())
        fail(QStringLiteral("the backend stand-in to issue a token"));
    int status = -1;
    readCommand({QStringLiteral(OVRIN_LAUNCH_FIXTURE), QStringLiteral("sign-in"), token, id, email, name}, &status);
    if (status != 0)
        fail(QStringLiteral("the sign-in stored in the keyring"));
}

void Journey::onboardUpToTheBadge(const QString& email, const QString& name)
{
    click(QStringLiteral("push button"), QStringLiteral("Start"));
    type(email, click(QStringLiteral("text"), QStringLiteral("Email")));
    click(QStringLiteral("push button"), QStringLiteral("Continue"));
    waitFor(QStringLiteral("label"), QStringLiteral("Check your inbox."));
    // The access code arrives by e-mail; the stand-in prints it instead.
    const QString code = accessCodeFor(email);
    type(code, click(QStringLiteral("text"), QStringLiteral("Access code")));
    click(QStringLiteral("push button"), QStringLiteral("Continue"));
    waitFor(QStringLiteral("label"), QStringLiteral("One more thing"));
    type(name, click(QStringLiteral("text"), QStringLiteral("Name")));
    click(QStringLiteral("push button"), QStringLiteral("Continue"));
}

namespace {

// The accessibility bus's launcher on a session bus of the journey's own: it hands out the
// address of the accessibility bus the journey reads, where Qt asks for it.
class AccessibilityBusAddress : public QDBusVirtualObject {
public:
    explicit AccessibilityBusAddress(QString address) : m_address(std::move(address)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QStringLiteral("org.a11y.Bus") || message.member() != QStringLiteral("GetAddress"))
            return false;
        connection.send(message.createReply(m_address));
        return true;
    }

private:
    QString m_address;
};

} // namespace

void Journey::withoutKeyring()
{
    // A bus that knows of no service to start; the journey answers there for the accessibility
    // bus, as its launcher does on a desktop.
    const QString config = m_work + QStringLiteral("/keyless-bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("the keyless bus's configuration to be written"));
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .arg(m_work)
                   .toUtf8());
    file.close();
    m_keylessBus = std::make_unique<QProcess>();
    m_keylessBus->setProgram(QStringLiteral("dbus-daemon"));
    m_keylessBus->setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
    m_keylessBus->setStandardErrorFile(m_work + QStringLiteral("/keyless-bus.err"));
    m_keylessBus->start();
    for (Deadline deadline(30000); !m_keylessBus->canReadLine() && !deadline.hasExpired();)
        m_keylessBus->waitForReadyRead(100);
    m_keylessBusAddress = QString::fromUtf8(m_keylessBus->readLine()).trimmed();
    if (m_keylessBusAddress.isEmpty())
        fail(QStringLiteral("a session bus without a keyring to start"));
    QDBusConnection keyless = QDBusConnection::connectToBus(m_keylessBusAddress, QStringLiteral("ovrin-journeys-keyless"));
    m_accessibilityBusAddress = std::make_unique<AccessibilityBusAddress>(m_atspi->address());
    if (!keyless.registerVirtualObject(QStringLiteral("/org/a11y/bus"), m_accessibilityBusAddress.get())
        || !keyless.registerService(QStringLiteral("org.a11y.Bus")))
        fail(QStringLiteral("the accessibility bus's address on the session without a keyring"));
}

void Journey::holdKeyring(bool held)
{
    if (held && !m_heldKeyring) {
        const QDBusReply<uint> pid =
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
        if (!pid.isValid() || pid.value() == 0 || ::kill(pid_t(pid.value()), SIGSTOP) != 0)
            fail(QStringLiteral("the session's keyring service to be stopped"));
        m_heldKeyring = pid.value();
    } else if (!held && m_heldKeyring) {
        ::kill(pid_t(std::exchange(m_heldKeyring, 0)), SIGCONT);
    }
}

void Journey::finishOnboardingJustExploring()
{
    waitFor(QStringLiteral("label"), QStringLiteral("Here’s your badge."));
    click(QStringLiteral("push button"), QStringLiteral("Continue"));
    waitFor(QStringLiteral("label"), QStringLiteral("So, when are you speaking?"));
    click(QStringLiteral("push button"), QStringLiteral("Just exploring"));
}

QString Journey::openSamplePresentation(const QString& title, Arc arc)
{
    const QString path = documents() + QLatin1Char('/') + title + QStringLiteral(".ovrn");
    writeSamplePresentation(path, title, arc);
    launch({path});
    waitForWindow(title);
    return path;
}

void Journey::writeSamplePresentation(const QString& path, const QString& title, Arc arc)
{
    int status = -1;
    QStringList command{QStringLiteral(OVRIN_LAUNCH_FIXTURE), QStringLiteral("presentation"), path, title};
    if (arc == Arc::empty)
        command.append(QStringLiteral("empty"));
    else if (arc == Arc::blocks)
        command.append(QStringLiteral("blocks"));
    else if (arc == Arc::drags)
        command.append(QStringLiteral("drags"));
    else if (arc == Arc::wideTable)
        command.append(QStringLiteral("widetable"));
    else if (arc == Arc::fullSlide)
        command.append(QStringLiteral("fullslide"));
    readCommand(command, &status);
    if (status != 0)
        fail(QStringLiteral("a sample presentation written at ") + path);
}

void Journey::launch(const QStringList& arguments)
{
    auto program = std::make_unique<QProcess>();
    program->setProgram(m_ovrin);
    program->setArguments(arguments);
    program->setWorkingDirectory(documents());
    program->setStandardOutputFile(m_work + QStringLiteral("/ovrin.log"), QIODevice::Append);
    program->setStandardErrorFile(m_work + QStringLiteral("/ovrin.err"), QIODevice::Append);
    if (!m_keylessBusAddress.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_keylessBusAddress);
        program->setProcessEnvironment(environment);
    }
    if (m_openFilesLimit > 0)
        program->setChildProcessModifier([descriptors = rlim_t(m_openFilesLimit)] {
            const struct rlimit limit{descriptors, descriptors};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    program->start();
    if (!program->waitForStarted(patient(30000)))
        fail(QStringLiteral("Ovrin to start"));
    m_programs.push_back(std::move(program));
}

int Journey::launchAndWait(const QStringList& arguments)
{
    launch(arguments);
    QProcess& program = *m_programs.back();
    waitUntil([&program] { return program.state() == QProcess::NotRunning || program.waitForFinished(100); },
              QStringLiteral("the second `ovrin` to end"));
    return program.exitCode();
}

namespace {

// The program's own warning in a line Qt wrote on its standard error ("ovrin.<area>: " and the
// text), as it stands; none for any other line.
std::optional<QString> ownWarning(const QString& line)
{
    static const QRegularExpression own(QStringLiteral("^ovrin\\.[a-z]+: "));
    if (!line.startsWith(programMessageMark))
        return std::nullopt;
    const QString message = line.mid(programMessageMark.size());
    const QRegularExpressionMatch category = own.match(message);
    if (!category.hasMatch())
        return std::nullopt;
    return message.mid(category.capturedLength());
}

} // namespace

QStringList Journey::log() const
{
    // Its own warnings, which it writes on standard error, are part of what it logged.
    QStringList logged = lines(m_work + QStringLiteral("/ovrin.log"));
    for (const QString& line : lines(m_work + QStringLiteral("/ovrin.err")))
        if (const std::optional<QString> warning = ownWarning(line))
            logged.append(*warning);
    return logged;
}

QStringList Journey::warnings() const
{
    QStringList others;
    for (const QString& line : lines(m_work + QStringLiteral("/ovrin.err")))
        if (line.startsWith(programMessageMark) && !ownWarning(line))
            others.append(line.mid(programMessageMark.size()));
    return others;
}

QStringList Journey::crashReports(const QStringList& errorOutput)
{
    static const QRegularExpression firstLine(QStringLiteral(
        "(Address|Leak|UndefinedBehavior)Sanitizer|: runtime error: |^terminate called |^pure virtual method called"
        "|^\\*\\*\\* .* \\*\\*\\*|^(free|malloc|realloc|munmap_chunk|malloc_consolidate)\\(\\): "
        "|^double free or corruption|^corrupted (size|double-linked list)"));
    QStringList reports;
    for (qsizetype i = 0; i < errorOutput.size(); ++i) {
        // What Qt wrote is a warning, told apart on its own.
        if (errorOutput.at(i).startsWith(programMessageMark) || !firstLine.match(errorOutput.at(i)).hasMatch())
            continue;
        // The lines after it up to the next line Qt wrote belong to it.
        const qsizetype start = i;
        while (i + 1 < errorOutput.size() && i + 1 - start < crashReportLines
               && !errorOutput.at(i + 1).startsWith(programMessageMark))
            ++i;
        reports.append(errorOutput.mid(start, i + 1 - start).join(QLatin1Char('\n')));
    }
    return reports;
}

int Journey::logCount(const QString& text) const
{
    int count = 0;
    for (const QString& line : log())
        count += line.contains(text) ? 1 : 0;
    return count;
}

void Journey::waitForLog(const QString& text, int count, int seconds)
{
    waitUntil([&] { return logCount(text) >= count; },
              QStringLiteral("%1 log line(s) with \"%2\"").arg(count).arg(text), seconds);
}

bool Journey::programRunning() const
{
    return !processesOf(m_ovrin, m_work).isEmpty();
}

QStringList Journey::openFiles() const
{
    QStringList open;
    for (qint64 pid : processesOf(m_ovrin, m_work)) {
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& descriptor : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            open << QFile::symLinkTarget(descriptors.filePath(descriptor));
    }
    return open;
}

void Journey::waitUntilProgramEnds(int seconds)
{
    waitUntil([this] { return !programRunning(); }, QStringLiteral("Ovrin to quit"), seconds);
}

void Journey::signalProgram(int signal)
{
    for (qint64 pid : processesOf(m_ovrin, m_work))
        ::kill(pid_t(pid), signal);
}

void Journey::endPrograms()
{
    for (qint64 pid : processesOf(m_ovrin, m_work))
        ::kill(pid_t(pid), SIGTERM);
    for (Deadline deadline(10000); programRunning() && !deadline.hasExpired();)
        idle(50);
    for (qint64 pid : processesOf(m_ovrin, m_work))
        ::kill(pid_t(pid), SIGKILL);
    for (auto& program : m_programs)
        program->waitForFinished(5000);
    m_programs.clear();
}

bool Journey::isPopover(const Accessible& top, const QStringList& titles)
{
    return top.name.isEmpty() || (top.role == QStringLiteral("dialog") && !titles.contains(top.name));
}

Accessible Journey::screen()
{
    return m_atspi->application(QStringLiteral("Ovrin"));
}

Accessible Journey::waitFor(const std::function<bool(const Accessible&)>& test, const QString& what,
                            const QString& window, int seconds)
{
    Accessible found;
    waitUntil(
        [&] {
            const Accessible tree = screen();
            for (const Accessible& top : tree.children) {
                if (!isWindow(top, window))
                    continue;
                for (const Accessible* object : top.flatten())
                    if (object->showing() && test(*object)) {
                        found = *object;
                        return true;
                    }
            }
            return false;
        },
        window.isEmpty() ? what : QStringLiteral("%1 in the window \"%2\"").arg(what, window), seconds);
    return found;
}

namespace {

auto named(const QString& role, const QString& name)
{
    return [role, name](const Accessible& object) {
        return (role.isEmpty() || object.role == role) && object.name == name;
    };
}

QString described(const QString& role, const QString& name)
{
    return QStringLiteral("%1 \"%2\"").arg(role.isEmpty() ? QStringLiteral("something") : role, name);
}

} // namespace

Accessible Journey::waitFor(const QString& role, const QString& name, const QString& window, int seconds)
{
    return waitFor(named(role, name), described(role, name), window, seconds);
}

bool Journey::isShowing(const QString& role, const QString& name, const QString& window)
{
    const Accessible tree = screen();
    const auto test = named(role, name);
    for (const Accessible& top : tree.children) {
        if (!isWindow(top, window))
            continue;
        for (const Accessible* object : top.flatten())
            if (object->showing() && test(*object))
                return true;
    }
    return false;
}

namespace {

QString where(const QRect& area)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
}

// What a person clicks, types into or picks.
bool isControl(const Accessible& object)
{
    static const QStringList roles{QStringLiteral("push button"), QStringLiteral("toggle button"),
                                   QStringLiteral("check box"), QStringLiteral("radio button"),
                                   QStringLiteral("text"), QStringLiteral("password text"),
                                   QStringLiteral("combo box"), QStringLiteral("spin button"),
                                   QStringLiteral("slider"), QStringLiteral("page tab"), QStringLiteral("link")};
    return roles.contains(object.role);
}

// A window of its own on the screen: what it holds is drawn within it, whatever object of
// the tree it hangs from (a menu bar's menus hang from the window of the bar).
bool isWindowOfItsOwn(const Accessible& object)
{
    static const QStringList roles{QStringLiteral("frame"), QStringLiteral("dialog"), QStringLiteral("window"),
                                   QStringLiteral("alert"), QStringLiteral("file chooser"), QStringLiteral("menu"),
                                   QStringLiteral("popup menu"), QStringLiteral("tool tip")};
    return roles.contains(object.role);
}

// The objects from the window holding the object down to the object.
QList<const Accessible*> withinItsWindow(QList<const Accessible*> line)
{
    for (qsizetype i = line.size() - 2; i > 0; --i)
        if (isWindowOfItsOwn(*line.at(i)))
            return line.mid(i);
    return line.mid(1);
}

} // namespace

QString Journey::cutOff(const Accessible& tree, const Accessible& object) const
{
    const QList<const Accessible*> whole = tree.lineTo(object);
    if (whole.isEmpty())
        return QStringLiteral("it is no longer shown");
    const QList<const Accessible*> line = withinItsWindow(whole);
    const Accessible& seen = *line.constLast();
    if (seen.extents.isEmpty())
        return QStringLiteral("it has no place on the screen");
    const QRect screenArea(QPoint(0, 0), m_screen.size);
    if (!screenArea.contains(seen.extents))
        return QStringLiteral("it lies at %1, off the %2 x %3 screen")
            .arg(where(seen.extents)).arg(screenArea.width()).arg(screenArea.height());
    // Every widget is drawn within the one holding it.
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const Accessible& around = *line.at(i);
        if (!around.extents.isEmpty() && !around.extents.contains(seen.extents))
            return QStringLiteral("it lies at %1, cut by the %2 \"%3\" at %4")
                .arg(where(seen.extents), around.role, around.name, where(around.extents));
    }
    return {};
}

QString Journey::controlsOutside(const Accessible& window) const
{
    // What a scroll area or another clipping part holds may lie beyond the window until
    // scrolled to; a control that nothing around it cuts must lie within the window.
    const QRect area = window.extents & QRect(QPoint(0, 0), m_screen.size);
    QStringList outside;
    const std::function<void(const Accessible&, const QRect&)> visit = [&](const Accessible& object, const QRect& seen) {
        if (isControl(object) && object.showing() && !object.extents.isEmpty() && seen.contains(object.extents)
            && !area.contains(object.extents))
            outside.append(QStringLiteral("the %1 \"%2\" at %3").arg(object.role, object.name, where(object.extents)));
        const QRect within = object.extents.isEmpty() ? seen : seen & object.extents;
        for (const Accessible& child : object.children)
            visit(child, within);
    };
    for (const Accessible& child : window.children)
        visit(child, QRect(QPoint(-100000, -100000), QSize(200000, 200000)));
    if (outside.isEmpty())
        return {};
    return QStringLiteral("in the window \"%1\" (%2 on the screen) lie(s) %3")
        .arg(window.name, where(area), outside.join(QStringLiteral(", ")));
}

Accessible Journey::expectWhole(const Accessible& object)
{
    Accessible seen = object;
    QString cut;
    QString outside;
    // A control on its way in (a sheet sliding up, a row scrolling) is given a moment.
    for (Deadline deadline(5000);; idle(200)) {
        const Accessible tree = screen();
        const QList<const Accessible*> line = tree.lineTo(object);
        if (!line.isEmpty())
            seen = *line.constLast();
        cut = cutOff(tree, object);
        outside = line.size() > 1 ? controlsOutside(*withinItsWindow(line).constFirst()) : QString();
        if ((cut.isEmpty() && outside.isEmpty()) || deadline.hasExpired())
            break;
    }
    if (!cut.isEmpty())
        fail(QStringLiteral("the %1 \"%2\" whole on the screen and within its window, but %3")
                 .arg(object.role, object.name, cut));
    if (!outside.isEmpty())
        fail(QStringLiteral("every control of the window within it, but %1").arg(outside));
    return seen;
}

Accessible Journey::click(const QString& role, const QString& name, const QString& window)
{
    const Accessible target = expectWhole(waitFor(role, name, window));
    m_desktop->click(target.centre());
    return target;
}

Accessible Journey::reach(const QString& role, const QString& name, const QString& window)
{
    // Out of view in its row it reads as off the screen, not showing: it is looked for among
    // everything its window holds, then brought in as a person would, by the row's arrows.
    Accessible target;
    waitUntil(
        [&] {
            for (const Accessible& top : screen().children)
                if (isWindow(top, window))
                    if (const Accessible* found = top.find(role, name)) {
                        target = *found;
                        return true;
                    }
            return false;
        },
        QStringLiteral("%1 \"%2\" in the window \"%3\"").arg(role, name, window));
    QString unseen;
    // A page of the row is most of its width, so a control comes wholly into view within a few.
    for (int page = 0; page < 20; ++page) {
        const Accessible tree = screen();
        const QList<const Accessible*> line = tree.lineTo(target);
        if (line.isEmpty())
            break;
        const Accessible& seen = *line.constLast();
        // A row just filled (the insert row opening) lays itself out again a moment later:
        // in view means in view on a second look.
        const auto inView = [&](const Accessible& in, const Accessible& object) {
            return object.showing() && cutOff(in, target).isEmpty();
        };
        if (inView(tree, seen)) {
            // In view at rest: at one place on two looks in a row.
            QRect last = seen.extents;
            bool resting = false;
            for (Deadline deadline(3000); !resting && !deadline.hasExpired();) {
                idle(patient(100));
                const Accessible again = screen();
                const QList<const Accessible*> now = again.lineTo(target);
                if (now.isEmpty() || !inView(again, *now.constLast()))
                    break;
                resting = std::exchange(last, now.constLast()->extents) == last;
            }
            if (resting)
                return expectWhole(target);
            continue;
        }
        // The arrow of the innermost row around it that points its way.
        const Accessible* arrow = nullptr;
        for (auto around = line.crbegin() + 1; around != line.crend() && !arrow; ++around) {
            const QString towards = seen.centre().x() < (*around)->centre().x() ? QStringLiteral("Scroll Left")
                                                                                 : QStringLiteral("Scroll Right");
            for (const Accessible& part : (*around)->children)
                if (part.role == QStringLiteral("push button") && part.name == towards && part.showing())
                    arrow = &part;
        }
        unseen = QStringLiteral("it stays out of view at %1, with no arrow shown its way or after every page").arg(where(seen.extents));
        if (!arrow)
            break;
        const QRect before = seen.extents;
        m_desktop->click(expectWhole(*arrow).centre());
        for (Deadline deadline(2000); !deadline.hasExpired(); idle(100)) {
            // The tree is kept while its line is read: the line points into it.
            const Accessible after = screen();
            const QList<const Accessible*> now = after.lineTo(target);
            if (now.isEmpty() || now.constLast()->extents != before)
                break;
        }
    }
    if (!unseen.isEmpty())
        fail(QStringLiteral("the %1 \"%2\" brought wholly into view, but %3").arg(role, name, unseen));
    return expectWhole(target);
}

QString Journey::textOf(const Accessible& object)
{
    return m_atspi->text(object);
}

Accessible Journey::focusedControl(const QString& window)
{
    const Accessible tree = screen();
    for (const Accessible& top : tree.children)
        if (isWindow(top, window))
            for (const Accessible* object : top.flatten())
                if (object != &top && object->showing() && object->has(AtSpi::stateFocused))
                    return *object;
    return {};
}

Accessible Journey::expectKeysOn(const QString& role, const QString& name, const QString& window, const QString& after)
{
    Accessible now;
    waitUntil(
        [&] {
            now = focusedControl(window);
            return (role.isEmpty() || now.role == role) && now.name == name;
        },
        QStringLiteral("the keys on the %1 \"%2\" after %3").arg(role, name, after), 20);
    return now;
}

Accessible Journey::keyOn(const QString& key, const QString& role, const QString& name, const QString& window)
{
    m_desktop->key(key);
    Accessible now;
    for (Deadline deadline{std::chrono::seconds(10)}; !deadline.hasExpired(); idle(100)) {
        now = focusedControl(window);
        if (now.name == name && (role.isEmpty() || now.role == role))
            return now;
    }
    fail(QStringLiteral("%1 to give the keys to the %2 \"%3\"; they are on %4")
             .arg(key, role.isEmpty() ? QStringLiteral("control") : role, name,
                  now.isNull() ? QStringLiteral("no control") : QStringLiteral("the %1 \"%2\"").arg(now.role, now.name)));
}

Accessible Journey::keyTo(const QString& key, const QString& name, const QString& window, int presses)
{
    Accessible now = focusedControl(window);
    for (int press = 0; press < presses; ++press) {
        const Accessible before = now;
        m_desktop->key(key);
        // A loaded machine moves the keys late: the next press waits for this one's move, or
        // it could carry them past the control looked for. A press that moves nothing is let be,
        // once it has had as long as a late move may take.
        for (Deadline deadline{std::chrono::seconds(10)}; !deadline.hasExpired(); idle(100)) {
            now = focusedControl(window);
            if (!now.isNull() && !now.isSameAs(before))
                break;
        }
        if (now.name == name)
            return now;
    }
    fail(QStringLiteral("%1 to reach \"%2\"; the keys stayed on the %3 \"%4\"").arg(key, name, now.role, now.name));
}

void Journey::openMenuByKeys(const QString& window, const QString& menu)
{
    focusWindow(window);
    // F10 opens the first menu of the window's bar, Left goes round to the one wanted (Right
    // would open a submenu where a menu's first item has one).
    const Accessible bar = waitFor([](const Accessible& object) { return object.role == QStringLiteral("menu bar"); },
                                   QStringLiteral("a menu bar"), window);
    // The titles the bar shows; one it hides has no place. (A menu shared by several windows'
    // bars tells assistive technologies the place it has in one of them.)
    QStringList titles;
    for (const Accessible& title : bar.children)
        if (!title.extents.isEmpty())
            titles << title.name;
    const qsizetype index = titles.indexOf(menu);
    if (index < 0)
        fail(QStringLiteral("a menu \"%1\" in the menu bar of \"%2\"").arg(menu, window));
    m_desktop->key(QStringLiteral("F10"));
    for (qsizetype i = 0; i < (titles.size() - index) % titles.size(); ++i)
        m_desktop->key(QStringLiteral("Left"));
}

namespace {

// A menu's item as it shows while its menu is open.
auto shownMenuItem(const QString& name)
{
    return [name](const Accessible& object) {
        return object.role == QStringLiteral("menu item") && object.name == name && !object.extents.isEmpty()
            && object.extents.top() > 0;
    };
}

} // namespace

void Journey::chooseMenuItem(const QString& window, const QString& menu, const QString& item)
{
    openMenuByKeys(window, menu);
    for (const QString& step : item.split(QStringLiteral(" > "))) {
        const Accessible entry = waitFor(shownMenuItem(step), described(QStringLiteral("menu item"), step));
        m_desktop->click(expectWhole(entry).centre());
    }
}

void Journey::chooseMenuItemByKeys(const QString& window, const QString& menu, const QString& item)
{
    openMenuByKeys(window, menu);
    const QStringList steps = item.split(QStringLiteral(" > "));
    for (qsizetype at = 0; at < steps.size(); ++at) {
        const QString& step = steps[at];
        const Accessible entry = waitFor(shownMenuItem(step), described(QStringLiteral("menu item"), step));
        // The highlighted item of the menu that shows the step is the one of its items with the
        // focus (the menu it opened from keeps its own); Down goes round them.
        const auto highlighted = [&] {
            const Accessible tree = screen();
            const QList<const Accessible*> line = tree.lineTo(entry);
            if (line.size() >= 2)
                for (const Accessible& item : line[line.size() - 2]->children)
                    if (item.role == QStringLiteral("menu item") && item.has(AtSpi::stateFocused))
                        return item.name;
            return QString();
        };
        QString now;
        for (int press = 0; press < 30 && (now = highlighted()) != step; ++press) {
            const QString before = now;
            m_desktop->key(QStringLiteral("Down"));
            for (Deadline deadline{std::chrono::seconds(3)}; !deadline.hasExpired() && highlighted() == before;)
                idle(100);
        }
        if (now != step)
            fail(QStringLiteral("Down to highlight the menu item \"%1\"; \"%2\" stayed highlighted").arg(step, now));
        m_desktop->key(at + 1 < steps.size() ? QStringLiteral("Right") : QStringLiteral("Return"));
    }
}

QString Journey::launchAndOpenSettings()
{
    launch();
    waitForWindow(QStringLiteral("Ovrin"));
    m_desktop->key(QStringLiteral("ctrl+comma"));
    const QString settings = QStringLiteral("Settings");
    waitForWindow(settings);
    return settings;
}

void Journey::addHookSection(const QString& window)
{
    focusWindow(window);
    m_desktop->key(QStringLiteral("F10"));
    for (int i = 0; i < 3; ++i)
        m_desktop->key(QStringLiteral("Left"));
    m_desktop->key(QStringLiteral("Right"));
    m_desktop->key(QStringLiteral("Return"));
    waitUntil([&] { return m_desktop->activeWindowTitle() == window + QLatin1Char('*'); },
              QStringLiteral("\"%1\" marked as edited").arg(window));
}

void Journey::chooseOption(const QString& chip, int downs, const QString& window)
{
    click(QStringLiteral("push button"), chip, window);
    pickOption(chip, downs, window);
}

void Journey::chooseOptionByKeys(const QString& chip, int downs, const QString& window)
{
    m_desktop->key(QStringLiteral("space"));
    pickOption(chip, downs, window);
}

void Journey::pickOption(const QString& chip, int downs, const QString& window)
{
    // The list of options opens with the keyboard focus.
    const QString list = chip + QStringLiteral(" options");
    waitFor([&](const Accessible& object) { return object.name == list && object.has(AtSpi::stateFocused); },
            QStringLiteral("the list \"%1\" open, with the keyboard focus").arg(list));
    for (int i = 0; i < downs; ++i)
        m_desktop->key(QStringLiteral("Down"));
    m_desktop->key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), chip, window); },
              QStringLiteral("the chip \"%1\" to show the option chosen").arg(chip));
}

void Journey::createPresentation(const QString& title, const QString& path)
{
    const QString wizard = QStringLiteral("New Presentation");
    const QString editorShown = QStringLiteral("[MacOSAppDelegate] Editor window created and displayed");
    const int editors = logCount(editorShown);
    waitForWindow(wizard);
    type(title, click(QStringLiteral("text"), QStringLiteral("Title"), wizard));
    // The window takes the title as it is typed.
    waitForWindow(title);
    chooseOption(QStringLiteral("talk length"), 2, title);
    for (const QString& chip : {QStringLiteral("group size"), QStringLiteral("main role"), QStringLiteral("age group"),
                                QStringLiteral("knowledge level"), QStringLiteral("motivation")})
        chooseOption(chip, 1, title);
    click(QStringLiteral("push button"), QStringLiteral("Next"), title);
    click(QStringLiteral("check box"), QStringLiteral("Help them understand"), title);
    click(QStringLiteral("push button"), QStringLiteral("Done"), title);

    const QString dialog = QStringLiteral("Save As");
    waitForWindow(dialog);
    enterFileName(path, dialog);
    waitForNoWindow(dialog);
    waitUntil([&] { return QFileInfo(path).isFile(); }, QStringLiteral("the presentation saved at %1").arg(path));
    // The wizard, titled as the presentation, closes before the editor opens: a window of the
    // title seen now may still be the wizard.
    waitForLog(editorShown, editors + 1);
}

void Journey::draftArcUpToTheQuestions(const QString& window)
{
    click(QStringLiteral("push button"), QStringLiteral("Write ideas"), window);
    type(QStringLiteral("Stories stick because people remember feelings. Founders should open with a "
                        "customer story, then the numbers, then one clear ask."),
         click(QStringLiteral("text"), QStringLiteral("Start your story"), window));
    click(QStringLiteral("push button"), QStringLiteral("Find my Arc"), window);

    waitFor(QStringLiteral("label"), QStringLiteral("This is what you're trying to say"), window);
    click(QStringLiteral("push button"), QStringLiteral("Looks right"), window);
    waitFor(QStringLiteral("label"), QStringLiteral("Here's how this could unfold"), window);
    click(QStringLiteral("push button"), QStringLiteral("Looks right"), window);

    waitFor(QStringLiteral("label"), QStringLiteral("Let's sharpen this"), window);
    waitFor(QStringLiteral("label"), QStringLiteral("1 of 2"), window);
}

void Journey::enterSlidesMode(const QString& window)
{
    click(QStringLiteral("push button"), QStringLiteral("Switch to Slides Mode"), window);
    click(QStringLiteral("push button"), QStringLiteral("Start from Scratch"));
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Start from Scratch")); },
              QStringLiteral("the slides tip closed"));
    // The tip holds the window until its own window has gone from the screen: a click sooner is
    // lost, as it would be for a person.
    waitForWindow(window);
}

void Journey::typeAndSaveInSample(const QString& window, const QString& path)
{
    const Accessible body =
        waitFor(QStringLiteral("filler"), QStringLiteral("Open with the question everyone has."), window);
    type(QStringLiteral(" Still mine."), typeInto(body, window));
    waitForWindow(window + QLatin1Char('*'));
    desktop().key(QStringLiteral("ctrl+s"));
    waitUntil([&] { return packageText(path).contains(QStringLiteral("everyone has. Still mine.")); },
              QStringLiteral("the words saved"));
}

void Journey::enterSlidesModeByKeys(const QString& window)
{
    desktop().key(QStringLiteral("ctrl+2"));
    waitFor(QStringLiteral("push button"), QStringLiteral("Start from Scratch"));
    desktop().key(QStringLiteral("Return"));
    waitUntil([&] { return !isShowing(QStringLiteral("push button"), QStringLiteral("Start from Scratch")); },
              QStringLiteral("the slides tip closed by Return"));
    waitForWindow(window);
}

Accessible Journey::typeInto(const Accessible& shown, const QString& window)
{
    const Accessible block = expectWhole(shown);
    m_desktop->click(block.centre());
    const Accessible field = waitFor(
        [&](const Accessible& object) {
            return object.role == QStringLiteral("text") && object.extents.contains(block.centre());
        },
        QStringLiteral("the text field of the block \"%1\"").arg(block.name), window);
    m_desktop->click(expectWhole(field).centre());
    waitForKeysIn(field);
    m_desktop->key(QStringLiteral("ctrl+End"));
    return field;
}

namespace {

bool isTextField(const Accessible& object)
{
    return object.role == QStringLiteral("text") || object.role == QStringLiteral("password text")
        || object.has(AtSpi::stateEditable);
}

} // namespace

Accessible Journey::waitForKeysIn(const Accessible& into)
{
    return waitForKeysIn([&](const Accessible& now) { return into.isNull() ? isTextField(now) : now.isSameAs(into); },
                         into.isNull() ? QStringLiteral("a text field")
                                       : QStringLiteral("the %1 \"%2\"").arg(into.role, into.name));
}

Accessible Journey::waitForKeysIn(const std::function<bool(const Accessible&)>& wanted, const QString& what)
{
    // Keys go to the window the window manager has made active, and there to the control the
    // program gives them: both have to agree before a person starts typing. A window without a
    // title of its own (a popover) is called after the application on the screen. A list tells
    // its current item as focused even while the keys are elsewhere: any focused object of the
    // window in front may be the one.
    const auto focused = [&] {
        QString front = m_desktop->activeWindowTitle();
        if (front.endsWith(QLatin1Char('*')))
            front.chop(1);
        QList<Accessible> found;
        if (front.isEmpty())
            return found;
        const QStringList titles = m_desktop->windowTitles();
        for (const Accessible& top : screen().children)
            if (isPopover(top, titles) || isWindow(top, front))
                for (const Accessible* object : top.flatten())
                    if (object != &top && object->showing() && object->has(AtSpi::stateFocused))
                        found.append(*object);
        return found;
    };
    QList<Accessible> now;
    for (Deadline deadline{std::chrono::seconds(60)};; idle(100)) {
        now = focused();
        for (const Accessible& object : now)
            if (wanted(object))
                return object;
        if (deadline.hasExpired())
            break;
    }
    QStringList seen;
    for (const Accessible& object : now)
        seen.append(QStringLiteral("the %1 \"%2\"").arg(object.role, object.name));
    fail(QStringLiteral("%1 to have the keys in the window in front, to type there; they are on %2")
             .arg(what, seen.isEmpty() ? QStringLiteral("no control of the window in front") : seen.join(QStringLiteral(", "))));
}

Accessible Journey::type(const QString& text, const Accessible& into, Typing how)
{
    const Accessible field = waitForKeysIn(into);
    if (how == Typing::over)
        m_desktop->key(QStringLiteral("ctrl+a"));
    m_desktop->type(text);
    return field;
}

Accessible Journey::type(const QString& text, QPoint at)
{
    const Accessible field = waitForKeysIn([&](const Accessible& now) { return now.extents.contains(at); },
                                           QStringLiteral("the control at %1, %2").arg(at.x()).arg(at.y()));
    m_desktop->type(text);
    return field;
}

void Journey::chooseImage(const QString& window, const QString& path)
{
    chooseMenuItem(window, QStringLiteral("Insert"), QStringLiteral("Image"));
    waitForWindow(QStringLiteral("Select Image"));
    enterFileName(path, QStringLiteral("Select Image"));
}

void Journey::enterFileName(const QString& path, const QString& dialog)
{
    const Accessible field = type(path, click(QStringLiteral("text"), QStringLiteral("File name:"), dialog), Typing::over);
    // Return only once the field holds the whole path: on a busy machine the dialog's completer
    // can still be answering what was typed. Typed again where it holds something else.
    for (int attempt = 1; textOf(field) != path; ++attempt) {
        Deadline deadline(2000);
        while (textOf(field) != path && !deadline.hasExpired())
            idle(100);
        if (textOf(field) == path)
            break;
        if (attempt == 3)
            fail(QStringLiteral("the file name field holding %1, not \"%2\"").arg(path, textOf(field)));
        type(path, field, Typing::over);
    }
    m_desktop->key(QStringLiteral("Return"));
}

bool Journey::isRingColour(const QColor& colour)
{
    const int accentHue = QColor(0x5B, 0x4F, 0xE9).hue();
    return qAbs(colour.hue() - accentHue) < 15 && colour.saturation() > 60;
}

int Journey::ringPixels(const QImage& image, const QRect& inner, const QRect& except)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += !inner.contains(x, y) && !except.contains(x, y) && isRingColour(image.pixelColor(x, y));
    return count;
}

int Journey::ringPixelsOutside(const QRect& extents, const QString& shot, const QRect& except)
{
    const int band = screenShown().pixels(4);
    const int edge = screenShown().pixels(1);
    const QRect outer = extents.adjusted(-band, -band, band, band) & QRect(QPoint(0, 0), screenShown().size);
    const QRect inner = extents.adjusted(-edge, -edge, edge, edge).translated(-outer.topLeft());
    return ringPixels(QImage(m_desktop->screenshot(shot, outer)), inner, except.translated(-outer.topLeft()));
}

void Journey::waitForWindow(const QString& title, int seconds)
{
    waitUntil(
        [&] {
            const QString active = m_desktop->activeWindowTitle();
            return active == title || active == title + QLatin1Char('*');
        },
              QStringLiteral("the window \"%1\" in front, with the keyboard focus").arg(title), seconds);
}

void Journey::waitForNoWindow(const QString& title, int seconds)
{
    waitUntil(
        [&] {
            const QStringList titles = m_desktop->windowTitles();
            return !titles.contains(title) && !titles.contains(title + QLatin1Char('*'));
        },
              QStringLiteral("the window \"%1\" gone").arg(title), seconds);
}

void Journey::switchWindowByKeys()
{
    const QString from = m_desktop->activeWindowTitle();
    const auto switched = [&] { return m_desktop->activeWindowTitle() != from; };
    for (int attempt = 0; attempt < 3 && !switched(); ++attempt) {
        m_desktop->key(QStringLiteral("alt+Tab"));
        for (Deadline deadline(15000); !deadline.hasExpired() && !switched();)
            idle(100);
    }
    waitUntil(switched, QStringLiteral("another window in front of \"%1\"").arg(from), 10);
}

void Journey::focusWindow(const QString& title)
{
    // Looked for under both titles until found: an autosave may take the edited mark off (or an
    // edit put it on) between the two looks.
    QRect frame;
    waitUntil(
        [&] {
            frame = m_desktop->windowGeometry(title);
            if (frame.isEmpty())
                frame = m_desktop->windowGeometry(title + QLatin1Char('*'));
            return !frame.isEmpty();
        },
        QStringLiteral("a window \"%1\"").arg(title), 10);
    const auto active = [&] {
        const QString shown = m_desktop->activeWindowTitle();
        return shown == title || shown == title + QLatin1Char('*');
    };
    // Brought forward as a task bar does, asked again when a busy machine lets the ask go by. A
    // click on it could land on another window lying over it and bring that one forward instead,
    // and the window manager gives the keys back to the window used last when one closes.
    // Without a window manager nothing lies over it, and a click gives it the keys.
    for (int attempt = 0; attempt < 3 && !active(); ++attempt) {
        if (m_screen.windowManager)
            m_desktop->activateWindow(m_desktop->windowTitles().contains(title) ? title : title + QLatin1Char('*'));
        else
            m_desktop->click(QPoint(frame.center().x(), frame.top() + 8));
        for (Deadline deadline(5000); !active() && !deadline.hasExpired();)
            idle(100);
    }
    waitForWindow(title);
}

namespace {

// How long a wait that ended unmet lasted, for its failure.
QString waited(const Deadline& deadline)
{
    return QStringLiteral(" (waited %1 s, %2 times an idle machine's time)")
        .arg(double(deadline.elapsed()) / 1000, 0, 'f', 1)
        .arg(deadline.stretch(), 0, 'f', 1);
}

} // namespace

QString Journey::shotAtRest(const QString& name, const QRect& area, const QImage& changedFrom, int seconds)
{
    QImage last;
    QString path;
    for (Deadline deadline{std::chrono::seconds(seconds)};; idle(patient(100))) {
        path = area.isEmpty() ? m_desktop->screenshot(name) : m_desktop->screenshot(name, area);
        const QImage now(path);
        if ((!now.isNull() && now == last && (changedFrom.isNull() || now != changedFrom)) || deadline.hasExpired())
            return path;
        last = now;
    }
}

QRect Journey::frameAtRest(const QString& title)
{
    QRect frame;
    waitUntil(
        [&] {
            const QRect before = frame;
            frame = m_desktop->windowFrame(title);
            return !frame.isEmpty() && frame == before;
        },
        QStringLiteral("the window \"%1\" framed on the screen and at rest").arg(title));
    return frame;
}

void Journey::waitUntil(const std::function<bool()>& test, const QString& expected, int seconds)
{
    // Generous, and more so on a loaded machine, which may take many times longer than an idle one.
    Deadline deadline{std::chrono::seconds(seconds)};
    for (; !deadline.hasExpired(); idle(100))
        if (test())
            return;
    if (!test())
        fail(expected + waited(deadline));
}

bool Journey::expectSoon(const std::function<bool()>& test, const QString& expected, int seconds)
{
    Deadline deadline{std::chrono::seconds(seconds)};
    for (; !deadline.hasExpired(); idle(100))
        if (test())
            return true;
    if (test())
        return true;
    ADD_FAILURE() << qPrintable(QStringLiteral("The user expected %1, but saw:%2").arg(expected + waited(deadline), whatIsSeen()));
    return false;
}

QString Journey::whatIsSeen()
{
    QString seen;
    seen += QStringLiteral("\n  windows: ") + m_desktop->windowTitles().join(QStringLiteral(" | "));
    const QString front = m_desktop->activeWindowTitle();
    seen += QStringLiteral("\n  in front: ") + front;
    const Accessible keys = focusedControl(front);
    seen += QStringLiteral("\n  the keys on: ")
        + (keys.isNull() ? QStringLiteral("no control") : QStringLiteral("the %1 \"%2\"").arg(keys.role, keys.name));
    const QStringList texts = screen().visibleTexts();
    seen += QStringLiteral("\n  on the screen: ") + texts.mid(0, 60).join(QStringLiteral("; "));
    seen += QStringLiteral("\n  screenshot: ") + m_desktop->screenshot(QStringLiteral("seen-%1").arg(++m_shots));
    const QStringList logged = log();
    seen += QStringLiteral("\n  Ovrin's last log lines:\n    ") + logged.mid(qMax(0, int(logged.size()) - 15)).join(QStringLiteral("\n    "));
    const QStringList warned = warnings();
    if (!warned.isEmpty())
        seen += QStringLiteral("\n  Ovrin's warnings:\n    ") + warned.mid(qMax(0, int(warned.size()) - 10)).join(QStringLiteral("\n    "));
    return seen;
}

void Journey::fail(const QString& expected)
{
    throw std::runtime_error(
        QStringLiteral("The user expected %1, but saw:%2").arg(expected, whatIsSeen()).toStdString());
}

QString Journey::readCommand(const QStringList& arguments, int* status)
{
    QProcess process;
    process.setProgram(arguments.constFirst());
    process.setArguments(arguments.mid(1));
    process.start();
    process.waitForFinished(patient(120000));
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace ovrin::journeys

namespace ovrin::journeys {

QString Journey::packageText(const QString& path)
{
    return readCommand({QStringLiteral("unzip"), QStringLiteral("-p"), path});
}

} // namespace ovrin::journeys
