/*
 * Feeds canned standard error output to Journey::crashReports and compares the list it gives with
 * the reports expected. The function is static and the test a plain TEST, so the fixture's SetUp
 * never runs and no desktop, backend or program is started.
 */
#include "Journey.h"

namespace ovrin::journeys {

// What a program writes as it breaks fails a journey; what Qt and the libraries print beside
// it is left to the warnings' own check.
TEST(JourneyTest, CrashReportsAreToldFromWhatLibrariesPrint)
{
    // Serves as both input and expectation: the report proper starts at "==4242==ERROR", so
    // section('\n', 1) drops the rule of equals signs above it.
    const QString addressReport = QStringLiteral(
        "=================================================================\n"
        "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n"
        "READ of size 4 at 0x602000000010 thread T0\n"
        "    #0 0x55e33b83f55f in ovrin::Model::read() src/model/Model.cpp:3\n"
        "SUMMARY: AddressSanitizer: heap-use-after-free src/model/Model.cpp:3 in ovrin::Model::read()");
    struct Case {
        const char* name;
        QString errorOutput;
        QStringList reports;
    };
    // A line starting with "[ovrin]" ends a report and starts none, even when it goes on with
    // "terminate called" as in the first case. In the last case one such line parts two reports,
    // which must come back as two entries in the order written.
    const Case cases[] = {
        {"nothing broke",
         "ALSA lib pcm.c:2664:(snd_pcm_open_noupdate) Unknown PCM default\n"
         "Fontconfig warning: ignoring C.UTF-8: not a valid language tag\n"
         "[ovrin] qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow)\n"
         "[ovrin] terminate called by the person",
         {}},
        {"AddressSanitizer, the report whole up to Qt's next line",
         addressReport + QStringLiteral("\n[ovrin] after it"), {addressReport.section(QLatin1Char('\n'), 1)}},
        {"UndefinedBehaviorSanitizer",
         "src/platform/Zip.cpp:62:30: runtime error: shift exponent 64 is too large for 64-bit type\n[ovrin] on",
         {"src/platform/Zip.cpp:62:30: runtime error: shift exponent 64 is too large for 64-bit type"}},
        {"LeakSanitizer", "==7==ERROR: LeakSanitizer: detected memory leaks",
         {"==7==ERROR: LeakSanitizer: detected memory leaks"}},
        {"an exception nobody caught",
         "[ovrin] before\nterminate called after throwing an instance of 'std::runtime_error'\n  what():  boom",
         {"terminate called after throwing an instance of 'std::runtime_error'\n  what():  boom"}},
        {"the C library's heap checks",
         "free(): double free detected in tcache 2\n[ovrin] x\n*** stack smashing detected ***: terminated",
         {"free(): double free detected in tcache 2", "*** stack smashing detected ***: terminated"}},
    };
    // The output goes in as separate lines, while a report of several lines is expected back as
    // one string joined by newlines.
    for (const Case& c : cases)
        EXPECT_EQ(Journey::crashReports(c.errorOutput.split(QLatin1Char('\n'))), c.reports) << c.name;
}

} // namespace ovrin::journeys
