#pragma once

#include "AtSpi.h"
#include "Desktop.h"

#include <QColor>
#include <QImage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace ovrin::journeys {

// A screen a journey runs on: its size in pixels and the scale the program draws at
// (QT_SCALE_FACTOR), so the program lays out in size / scale points.
struct Screen {
    std::string name; // ends the journey's test name: "laptop_1366x768"
    QSize size;
    qreal scale = 1;
    // Whether a window manager runs on it; without one (as under a bare `xvfb-run`) no window
    // has a frame, and the keys go where the program itself puts them.
    bool windowManager = true;

    // The 1600 x 1000 desktop, a 1366 x 768 laptop, a 2880 x 1800 display at scale 2, and a
    // 1920 x 1080 display at the common laptop setting of 1.25.
    static Screen desktop() { return {"desktop_1600x1000", QSize(1600, 1000), 1}; }
    static Screen laptop() { return {"laptop_1366x768", QSize(1366, 768), 1}; }
    static Screen scale2() { return {"scale2_2880x1800", QSize(2880, 1800), 2}; }
    static Screen scale125() { return {"scale125_1920x1080", QSize(1920, 1080), 1.25}; }

    // A length of `points` on this screen, in whole pixels.
    int pixels(qreal points) const { return qRound(points * scale); }
};

inline void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

// A person at a desktop of their own with Ovrin: a fresh home, a private D-Bus session and
// keyring (the test runs inside private-session.sh), an X server with a window manager, the
// backend stand-in on a free loopback port, and the real `ovrin` binary, driven by keys and
// clicks on what the accessibility tree shows, on the screen the journey is run on (its
// parameter). Every wait is for a condition, for as long as the machine's slowness asks (see
// Deadline: a time given here is an idle machine's); when one is not met the test fails saying
// what the person saw instead.
class Journey : public ::testing::TestWithParam<Screen> {
public:
    // Runs a command to its end and gives its standard output.
    static QString readCommand(const QStringList& arguments, int* status = nullptr);
    // The text of every entry of a presentation package.
    static QString packageText(const QString& path);
    // The reports of a program breaking among the lines of its standard error: the sanitizers',
    // the C++ runtime's on an exception nobody caught, the C library's on a broken heap. Each
    // is its first line with what follows it.
    static QStringList crashReports(const QStringList& errorOutput);

protected:
    void SetUp() override;
    void TearDown() override;

    QString work() const { return m_work; }
    QString documents() const;

    // --- the backend stand-in
    QString backendURL() const { return m_backendURL; }
    // Its request lines ("POST /polisher 200"), oldest first.
    QStringList backendRequests() const;
    // Holds its answers back (the process stopped) until let go, as a slow network would, so
    // that what shows while the Director works can be looked at.
    void holdBackend(bool held);
    // Ends it and starts it again, as a later `scripts/run` does: what it keeps in its data
    // folder (the sessions it issued) stays, its address changes. Ovrin must not be running.
    void restartBackend();
    // The access code it issued last for the address; waits for it.
    QString accessCodeFor(const QString& email);
    // The editor preferences' autosave interval in seconds; -1 turns it off. Every journey starts
    // with it off: an autosave coming between an edit and a look at the window would take away
    // the "*" the look waits for. A journey about the autosave sets its own interval.
    static void setAutosaveInterval(int seconds);
    // A user signed in earlier: a token the stand-in issued, stored in the keyring, and the
    // first-launch animation seen.
    void signInEarlier(const QString& email = QStringLiteral("speaker@example.com"),
                       const QString& name = QStringLiteral("Sam Speaker"));
    // A sample presentation at the path: two story blocks with a slide each, the blocks without
    // slides, no arc yet, or three sections of blocks and slides to move about ("Slide One" and
    // "Slide Two" in Pattern Break, "Slide Three" in Hard Question: Hook; Shared Pain: Stakes;
    // Next Step: Close), or the sample with a table of 1,500 rows of 100 cells on a second slide of
    // its first block, past what the model keeps, as an older program could have written it, or
    // the sample whose first slide also holds a quote of 500 characters ("Words worth keeping.
    // Words worth ...") and a table of one row of words past its shown columns, 300 bytes short
    // of what a slide may hold.
    enum class Arc { sample, blocks, empty, drags, wideTable, fullSlide };
    void writeSamplePresentation(const QString& path, const QString& title = QStringLiteral("Sample Talk"),
                                 Arc arc = Arc::sample);
    // Writes a sample presentation titled `title` to the documents folder, starts `ovrin` with
    // it and waits for its window, named by the title. Gives the package's path.
    QString openSamplePresentation(const QString& title, Arc arc = Arc::sample);

    // --- the program
    // Starts `ovrin` with the arguments, as a person does from a terminal or a file manager.
    void launch(const QStringList& arguments = {});
    // Every `ovrin` started from here on may hold at most `descriptors` files open, as after
    // `ulimit -n` in the shell it is started from.
    void limitOpenFiles(int descriptors) { m_openFilesLimit = descriptors; }
    // Every `ovrin` started from here on finds a D-Bus session without any keyring service on it,
    // nor one it could start, as on a desktop without gnome-keyring or KWallet: a bus of the
    // journey's own, which starts only the accessibility bus the journey then reads.
    void withoutKeyring();
    // Stops the keyring service of the session (kill -STOP), as a keyring daemon that hangs does
    // to every program that asks it; or lets it go on. It goes on at the journey's end whatever.
    void holdKeyring(bool held);
    // Starts another `ovrin` and waits for it to end; gives its exit status.
    int launchAndWait(const QStringList& arguments);
    // Its own log lines (its standard output, and its own warnings, which it writes to standard
    // error), and the other messages it wrote to standard error through Qt (Qt's warnings),
    // without what libraries print there.
    QStringList log() const;
    QStringList warnings() const;
    // Waits until the log holds at least `count` lines containing the text.
    void waitForLog(const QString& text, int count = 1, int seconds = 60);
    int logCount(const QString& text) const;
    // Whether some `ovrin` of this desktop is running.
    bool programRunning() const;
    // What the running `ovrin` of this desktop holds open: where each of its descriptors leads
    // (a file's path, with " (deleted)" after a deleted file's).
    QStringList openFiles() const;
    void waitUntilProgramEnds(int seconds = 60);
    // Sends the signal to every `ovrin` of this desktop, as a session ending or `kill` does.
    void signalProgram(int signal);

    // --- the screen
    Desktop& desktop() { return *m_desktop; }
    const Screen& screenShown() const { return m_screen; }
    // Takes the person to another screen, as when a laptop leaves its monitor: a new X server
    // of that size and scale; the home, keyring and backend stay. Ovrin must not be running.
    void moveToScreen(const Screen& screen);
    // The same screen without a window manager, as under a bare `xvfb-run`.
    void moveToBareScreen();
    // The program's showing accessibility tree (null when it shows nothing).
    Accessible screen();
    // Whether a window of the screen's tree is a popover: a window without a name, or a dialog
    // named by none of `titles` (the desktop's), as a popover has no title of its own.
    static bool isPopover(const Accessible& top, const QStringList& titles);
    // Waits for a showing object of the role ("" for any) with exactly that name, in the
    // window of that title when one is given.
    Accessible waitFor(const QString& role, const QString& name, const QString& window = {}, int seconds = 60);
    // Waits for a showing object for which the test holds.
    Accessible waitFor(const std::function<bool(const Accessible&)>& test, const QString& what,
                       const QString& window = {}, int seconds = 60);
    bool isShowing(const QString& role, const QString& name, const QString& window = {});
    // Waits for the object, then clicks its middle. What a person clicks or types into must be
    // seen whole, and so must every other control of its window: see expectWhole().
    Accessible click(const QString& role, const QString& name, const QString& window = {});
    // Fails unless the object (looked up again by its path) soon lies wholly on the screen and
    // within its window and every object around it, a scroll area's visible part among them,
    // and every control of its window that nothing around it cuts lies within the window.
    // Gives the object as last seen.
    Accessible expectWhole(const Accessible& object);
    // Why the object is not seen whole in this tree (cut by what, where); empty when it is.
    QString cutOff(const Accessible& tree, const Accessible& object) const;
    // Waits for the object, shown or scrolled out of view; while it is not wholly in view,
    // clicks the arrow ("Scroll Left" / "Scroll Right") of the row around it that points its
    // way. Gives it as seen whole then.
    Accessible reach(const QString& role, const QString& name, const QString& window = {});
    // The text an object holds (a text field's contents).
    QString textOf(const Accessible& object);
    // The control of the window that has the keyboard focus (null when none reports it).
    Accessible focusedControl(const QString& window);
    // Waits until the control of that role (any when none is given) and name has the keys; gives
    // it. What came before ("the show ended") names the wait in a failure.
    Accessible expectKeysOn(const QString& role, const QString& name, const QString& window, const QString& after);
    // Presses a key and waits for the control it gives the keys to: the one of that role and
    // name (any role when none is given).
    Accessible keyOn(const QString& key, const QString& role, const QString& name, const QString& window);
    // Presses the key until the control of that name has the keys, each press once the keys
    // have moved on from where the last one left them.
    Accessible keyTo(const QString& key, const QString& name, const QString& window, int presses = 30);
    // Opens the menu of the window's menu bar and chooses the item ("Export > PDF" for a
    // submenu's item): F10 and the arrows open the menu, a click chooses.
    void chooseMenuItem(const QString& window, const QString& menu, const QString& item);
    // The same by the keys alone: Down to each item, Right into a submenu, Return on the last.
    void chooseMenuItemByKeys(const QString& window, const QString& menu, const QString& item);
    // Opens a chip's list of options and takes the one `downs` rows below the first, by keyboard.
    void chooseOption(const QString& chip, int downs, const QString& window);
    // The same for the chip that has the keys: Space opens its list.
    void chooseOptionByKeys(const QString& chip, int downs, const QString& window);
    // Types the text as a person does: once the control it is meant for has the keys, shown
    // focused in the window in front (`into`; by default any text field there), however long a
    // busy machine takes to hand them over. Typing `over` first selects what the field holds,
    // so that the text replaces it. Gives the control typed into.
    enum class Typing { atCaret, over };
    Accessible type(const QString& text, const Accessible& into = {}, Typing how = Typing::atCaret);
    // The same into whatever control lies at the point, once it has the keys (a block just
    // clicked on the canvas, which may take them itself or hand them to its text field).
    Accessible type(const QString& text, QPoint at);
    // Waits until the control (by default any text field) has the keys in the window in front;
    // gives the control that has them.
    Accessible waitForKeysIn(const Accessible& into = {});
    // Puts the caret at the end of a text block shown on the slide canvas: the first click
    // picks the block, the next lands in its text field. Gives the field.
    Accessible typeInto(const Accessible& block, const QString& window);
    // In the file dialog in front: the field "File name:" clicked and typed over with the
    // path, and Return.
    void enterFileName(const QString& path, const QString& dialog = {});
    // Insert > Image of `window`, and `path` chosen in its Select Image dialog.
    void chooseImage(const QString& window, const QString& path);
    // With the Director, drafts the arc of an empty presentation in the window from raw
    // thoughts up to the first of the clarifying questions ("1 of 2").
    void draftArcUpToTheQuestions(const QString& window);
    // On the onboarding window's first step: Start, the e-mail, the access code the stand-in
    // issued for it and the name, up to the badge step.
    void onboardUpToTheBadge(const QString& email, const QString& name);
    // From there to onboarding's end: the badge, then "Just exploring" for the next talk.
    void finishOnboardingJustExploring();
    // Starts Ovrin to its launcher and opens Settings by Ctrl+comma; gives the window's title.
    QString launchAndOpenSettings();
    // An edit by the keys in an editor window in arc mode: Insert > Section > Hook (F10 opens the
    // first menu, three Lefts go round to Insert, Right opens its Section, Return takes Hook).
    // Waits for the window to be marked as edited.
    void addHookSection(const QString& window);
    // Switches the editor window to slides mode; the first time, the tip that comes up is
    // answered with "Start from Scratch".
    void enterSlidesMode(const QString& window);
    // The same by the keys: Ctrl+2, and Return on the tip, its drawn default.
    void enterSlidesModeByKeys(const QString& window);
    // Types " Still mine." after the sample presentation's first paragraph in slides mode, saves
    // with Ctrl+S and waits until the file at `path` holds the words.
    void typeAndSaveInSample(const QString& window, const QString& path);
    // Fills in the New Presentation window in front and saves the presentation through the
    // save dialog at the path, up to the presentation's editor opening.
    void createPresentation(const QString& title, const QString& path);
    // Waits for a mapped window with that title (an edited one's ends in "*") and for it to
    // have the keyboard focus.
    void waitForWindow(const QString& title, int seconds = 60);
    void waitForNoWindow(const QString& title, int seconds = 60);
    // Brings the window forward with the keys, as a task bar does (a click where it lies without
    // a window manager).
    void focusWindow(const QString& title);
    // Alt+Tab away from the window in front, pressed again when a busy machine lets the keys go
    // by, as a person would.
    void switchWindowByKeys();

    // Whether a pixel of a screenshot has a focus ring's colour: the accent (a blue violet), as
    // the ring draws it over a light background.
    static bool isRingColour(const QColor& colour);
    // The pixels of a ring's colour in a screenshot, outside `inner` and `except`.
    static int ringPixels(const QImage& image, const QRect& inner, const QRect& except = {});
    // Pixels of the ring's colour just outside a rectangle on the screen, where a ring round it
    // runs, leaving out `except`.
    int ringPixelsOutside(const QRect& extents, const QString& shot, const QRect& except = {});

    // Shoots a part of the screen (all of it when `area` is empty) once it has come to rest: two
    // pictures in a row alike and, where `changedFrom` is given, unlike that. What is seen when
    // that does not come within the time is shot all the same, for the caller to judge. Gives
    // the picture's path.
    QString shotAtRest(const QString& name, const QRect& area = {}, const QImage& changedFrom = {}, int seconds = 10);
    // The frame of the window of that exact title once it has come to rest (two looks agree: a
    // busy machine places and sizes a window in steps).
    QRect frameAtRest(const QString& title);

    // Waits until the test holds; else fails with what the person expected and what they saw.
    void waitUntil(const std::function<bool()>& test, const QString& expected, int seconds = 60);
    // The same without ending the journey: records the failure and gives whether it held.
    bool expectSoon(const std::function<bool()>& test, const QString& expected, int seconds = 10);
    [[noreturn]] void fail(const QString& expected);
    // What is on the screen now, for failure messages.
    QString whatIsSeen();

private:
    Accessible waitForKeysIn(const std::function<bool(const Accessible&)>& wanted, const QString& what);
    void endPrograms();
    // Starts the stand-in on a free port, points the programs started from here on at it, and
    // waits for it to listen; ends it.
    void startBackend();
    void endBackend();
    // Opens the menu of the window's menu bar by the keys.
    void openMenuByKeys(const QString& window, const QString& menu);
    // Takes an option from the chip's list as it opens.
    void pickOption(const QString& chip, int downs, const QString& window);
    QStringList lines(const QString& path) const;

    QString shotsFolder() const;
    QString controlsOutside(const Accessible& window) const;

    Screen m_screen;
    QString m_work;
    QString m_ovrin;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<AtSpi> m_atspi;
    std::unique_ptr<QProcess> m_backend;
    QString m_backendURL;
    std::vector<std::unique_ptr<QProcess>> m_programs;
    int m_openFilesLimit = 0;
    std::unique_ptr<QProcess> m_keylessBus;
    // The keyring service held stopped, by process id; 0 while none is.
    qint64 m_heldKeyring = 0;
    QString m_keylessBusAddress;
    std::unique_ptr<QDBusVirtualObject> m_accessibilityBusAddress;
    int m_shots = 0;
};

} // namespace ovrin::journeys

// Runs the journeys of a fixture on each of the screens given; CTest names each run after its
// screen: "ArcJourney.DraftTheArcFromRawThoughtsAndSaveIt/laptop_1366x768".
#define OVRIN_JOURNEYS_ON(Fixture, ...)                                              \
    INSTANTIATE_TEST_SUITE_P(, Fixture, ::testing::Values(__VA_ARGS__),              \
                             [](const ::testing::TestParamInfo<::ovrin::journeys::Screen>& info) { \
                                 return info.param.name;                             \
                             })
