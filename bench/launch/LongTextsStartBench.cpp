// A start of the built application with a presentation named on the command line whose one
// slide holds sixteen texts of 65,536 characters each, the most a text holds: sixteen text
// blocks, or a table of sixteen cells. Each text is either one run of letters with no place to
// break a line, or the same letters in words of seven, the yardstick. For each start: the time
// until the editor window is shown, the time until the process has done its start's work (the
// last moment it used the processor before half a second of rest) and the processor time used
// by then. Medians of three starts after one of each, in turn, so a machine's changing load
// meets every case alike. Target: a text with no break opens within 25 % or 200 ms of the same
// text in words (Qt lays out a run with no break in a time that grows with its square, seconds
// for these). Runs itself inside private-session.sh. "ovrin_long_texts_start_bench fixture
// PATH blocks|cells unbroken|words" writes only one of the presentations, for trying it by hand.
#include "ProgramRuns.h"
#include "document/OvrnFileManager.h"
#include "model/Presentation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace ovrin;

namespace {

constexpr int kStarts = 3;
constexpr int kTexts = 16;
constexpr qint64 kRestMs = 500;
const QByteArray kEditorShown = "[MacOSAppDelegate] Editor window created and displayed";

// 65,536 letters, with a space in place of every eighth when `words`.
QString longText(bool words)
{
    QString text(Presentation::maxTextLength, QChar(u'a'));
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = (words && i % 8 == 7) ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
    return text;
}

// One story block with one slide: sixteen body blocks, or a 4 x 4 table.
void writePresentation(const QString& path, bool cells, bool words)
{
    const QString text = longText(words);
    QList<ContentBlock> blocks;
    if (cells) {
        TableBlock table(QUuid::createUuid(), ContentAlignment::leading, 4, true, false);
        table.addRow(0, true);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                table.updateCell(r, c, text);
        blocks.append(table);
    } else {
        for (int i = 0; i < kTexts; ++i)
            blocks.append(TextBlock{QUuid::createUuid(), BlockType::body, ContentAlignment::leading, text, std::nullopt});
    }
    Presentation p;
    p.id = QUuid::createUuid();
    p.title = QStringLiteral("Long Texts");
    p.author = QStringLiteral("Sample Speaker");
    p.createdAt = p.modifiedAt = QDateTime::currentDateTimeUtc();
    StoryBlock block = StoryBlock::fromPredefined(PredefinedBlockType::allCases().first(), QStringLiteral("Idea"));
    block.id = QUuid::createUuid();
    block.slides = {Slide(QUuid::createUuid(), blocks)};
    p.arc.sections = {StorySection{QUuid::createUuid(), StorySectionType::hook, {block}}};
    OvrnFileManager::savePresentation(p, QUrl::fromLocalFile(path));
}

using Start = bench::Rest;

// One start with the presentation, until it has rested for kRestMs after showing its window.
std::optional<Start> start(const QString& file, const QString& configuration, const QString& cache)
{
    QTemporaryDir own;
    QProcess process;
    bench::asOffscreenUser(process, configuration, cache, own);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(OVRIN_BINARY), {file});
    if (!process.waitForStarted())
        return std::nullopt;
    const std::optional<Start> result = bench::watchUntilRest(process, clock, kEditorShown, kRestMs, 180000);
    bench::end(process);
    return result;
}

struct Case {
    const char* name;
    bool cells;
    bool words;
    QString file;
    QTemporaryDir cache;
    std::vector<Start> starts;

    double median(double Start::*field) const { return bench::median(starts, field); }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 4 && arguments.first() == QStringLiteral("fixture")) {
        writePresentation(arguments.at(1), arguments.at(2) == QStringLiteral("cells"),
                          arguments.at(3) == QStringLiteral("words"));
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("OVRIN_PRIVATE_SESSION"))
        return QProcess::execute(QStringLiteral(OVRIN_PRIVATE_SESSION_SCRIPT), {QCoreApplication::applicationFilePath()});

    if (bench::run(QStringLiteral(OVRIN_LAUNCH_FIXTURE), {QStringLiteral("sign-in")}) != 0) {
        std::fprintf(stderr, "long texts start: the sign-in failed\n");
        return 1;
    }
    const QString configuration = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QDir data(qEnvironmentVariable("XDG_DATA_HOME"));
    Case cases[] = {{"16 text blocks, words", false, true, {}, {}, {}},
                    {"16 text blocks, no break", false, false, {}, {}, {}},
                    {"16 table cells, words", true, true, {}, {}, {}},
                    {"16 table cells, no break", true, false, {}, {}, {}}};
    for (Case& c : cases) {
        c.file = data.filePath(QStringLiteral("%1 %2.ovrn").arg(c.cells ? "cells" : "blocks", c.words ? "words" : "unbroken"));
        writePresentation(c.file, c.cells, c.words);
    }
    for (int i = 0; i < kStarts + 1; ++i) {
        for (Case& c : cases) {
            const std::optional<Start> s = start(c.file, configuration, c.cache.path());
            if (!s) {
                std::fprintf(stderr, "long texts start: %s: the window did not show or the start did not rest\n", c.name);
                return 1;
            }
            if (i > 0) // the first start of each is a warm-up
                c.starts.push_back(*s);
        }
    }

    std::printf("start with a file to its editor window, offscreen, medians of %d starts\n", kStarts);
    std::printf("%-28s %10s %10s %10s\n", "", "shown ms", "done ms", "CPU ms");
    for (const Case& c : cases)
        std::printf("%-28s %10.0f %10.0f %10.0f\n", c.name, c.median(&Start::shownMs), c.median(&Start::settledMs),
                    c.median(&Start::processorMs));
    const auto within = [](double value, double base) { return value <= std::max(base * 1.25, base + 200); };
    const bool met = within(cases[1].median(&Start::settledMs), cases[0].median(&Start::settledMs))
                  && within(cases[3].median(&Start::settledMs), cases[2].median(&Start::settledMs));
    std::printf("shown: the editor window shown; done: the last use of the processor before %lld ms of rest\n", kRestMs);
    std::printf("target (no break within 25 %% or 200 ms of words, done): %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}
